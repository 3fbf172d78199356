// What a Windows one-line edit field takes from the user: of a text typed,
// pasted or dropped into it, only what comes before the first line break;
// and no length limit of its own. Internal to the layer.
#pragma once

class QLineEdit;
class QString;

// Gives `edit` that behaviour.
void MakeOneLineInput(QLineEdit* edit);
// Sets the text as the program gives it: whole, line breaks included.
void SetProgramText(QLineEdit* edit, const QString& text);

// What a Windows one-line edit field in code page 936 takes from the user:
// of a text typed, pasted, dropped or committed by an input method, only
// what comes before its first line break, each character the code page
// lacks as "?"; and no length limit of its own. Text that the program sets
// is taken whole. Internal to the layer.
#pragma once

#include <QClipboard>
#include <QLineEdit>

class OneLineInput : public QLineEdit {
public:
    OneLineInput();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The clipboard's text goes in as the field's own paste puts it: one
    // step of the undo history, replacing the selection.
    void Paste(QClipboard::Mode mode);
    // Ends the current step of the undo history, so that what comes next is
    // undone on its own.
    void EndUndoStep();
};

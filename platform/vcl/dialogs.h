// Message dialogs, centred on the screen, and the hook through which tests
// see and answer every dialog instead of a user.
#pragma once

#include "platform/vcl/system.h"

#include <functional>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;  // a set of TMsgDlgBtn

// Modal results.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows a dialog of the given type and buttons; returns the button chosen
// (Esc or closing the box answers No when there is a No, else Cancel or OK).
int MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// A plain message under the application's title with one "确定" button.
void ShowMessage(const String& text);

// What a dialog shows, as tests see it. Texts are code page 936.
struct TDialogRecord {
    enum class Kind { MessageDlg, ShowMessage, ApplicationError };
    Kind kind = Kind::MessageDlg;
    TMsgDlgType type = TMsgDlgType::mtCustom;
    String caption;
    String text;
    std::vector<String> buttons;  // captions, in order
};

// While a responder is installed, no dialog is shown: the responder gets its
// record and returns the modal result. Passing an empty function removes it.
using TDialogResponder = std::function<int(const TDialogRecord&)>;
void SetDialogResponder(TDialogResponder responder);

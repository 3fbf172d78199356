#include "platform/vcl/dialogs.h"

#include "platform/vcl/error_box.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/qt_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <cstdio>

namespace {

TDialogResponder& Responder()
{
    static TDialogResponder responder;
    return responder;
}

struct ButtonSpec {
    TMsgDlgBtn button;
    const char* caption;
    int result;
    QMessageBox::ButtonRole role;
};

const ButtonSpec kButtons[] = {
    {mbYes, "(&Y)是", mrYes, QMessageBox::YesRole},
    {mbNo, "(&N)否", mrNo, QMessageBox::NoRole},
    {mbOK, "确定", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "取消", mrCancel, QMessageBox::RejectRole},
};

String CaptionOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return Cp936("警告");
    case TMsgDlgType::mtError: return Cp936("错误");
    case TMsgDlgType::mtInformation: return Cp936("信息");
    case TMsgDlgType::mtConfirmation: return Cp936("确认");
    case TMsgDlgType::mtCustom: break;
    }
    return Application ? Application->Title() : String();
}

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

// Besides its title, a title bar holds the window's icon and its buttons
// (minimise, maximise, close): room for four squares of 32 pixels. The
// toolkit leaves too little, so window managers cut a short box's title.
constexpr int kTitleBarControlsRoom = 4 * 32;

// A box at least as wide as its title needs, as a Windows message box is:
// the title in bold, as title bars show it, and the title bar's controls.
void MakeRoomForTitle(QMessageBox& box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarControlsRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

struct ChosenButton {
    QAbstractButton* widget;
    int result;
};

// Shows the box modally in the middle of the screen; returns the modal
// result of the button chosen, or `escapeResult` when the box was closed.
int ShowBox(QMessageBox::Icon icon, const String& caption, const String& text, const std::vector<const ButtonSpec*>& buttons,
            const ButtonSpec* defaultButton, const ButtonSpec* escapeButton)
{
    QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    std::vector<ChosenButton> chosen;
    for (const ButtonSpec* spec : buttons) {
        QPushButton* button = box.addButton(QString::fromUtf8(spec->caption), spec->role);
        chosen.push_back({button, spec->result});
        if (spec == defaultButton)
            box.setDefaultButton(button);
        if (spec == escapeButton)
            box.setEscapeButton(button);
    }
    MakeRoomForTitle(box);
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        box.move(desktop.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    box.exec();
    for (const ChosenButton& button : chosen)
        if (box.clickedButton() == button.widget)
            return button.result;
    return escapeButton ? escapeButton->result : mrCancel;
}

int Ask(const TDialogRecord& record, QMessageBox::Icon icon, const std::vector<const ButtonSpec*>& buttons,
        const ButtonSpec* defaultButton, const ButtonSpec* escapeButton)
{
    if (Responder())
        return Responder()(record);
    if (!QApplication::instance()) {
        // Before the application is initialised there is no screen to show
        // a box on; the text still reaches the user.
        std::fprintf(stderr, "%s: %s\n", Cp936ToUtf8(record.caption).c_str(), Cp936ToUtf8(record.text).c_str());
        return escapeButton ? escapeButton->result : mrCancel;
    }
    return ShowBox(icon, record.caption, record.text, buttons, defaultButton, escapeButton);
}

const ButtonSpec* Spec(TMsgDlgBtn button)
{
    for (const ButtonSpec& spec : kButtons)
        if (spec.button == button)
            return &spec;
    return nullptr;
}

} // namespace

int MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    std::vector<const ButtonSpec*> shown;
    for (const ButtonSpec& spec : kButtons)
        if (buttons & spec.button)
            shown.push_back(&spec);
    if (shown.empty())
        shown.push_back(Spec(mbOK));
    auto has = [&](TMsgDlgBtn button) { return (buttons & button) != 0; };
    // The default is OK or Yes; Esc answers Cancel, else No, else OK.
    const ButtonSpec* defaultButton = has(mbOK) ? Spec(mbOK) : has(mbYes) ? Spec(mbYes) : shown.front();
    const ButtonSpec* escapeButton = has(mbCancel) ? Spec(mbCancel) : has(mbNo) ? Spec(mbNo) : has(mbOK) ? Spec(mbOK) : nullptr;

    TDialogRecord record;
    record.kind = TDialogRecord::Kind::MessageDlg;
    record.type = type;
    record.caption = CaptionOf(type);
    record.text = text;
    for (const ButtonSpec* spec : shown)
        record.buttons.push_back(Cp936(spec->caption));
    return Ask(record, IconOf(type), shown, defaultButton, escapeButton);
}

void ShowMessage(const String& text)
{
    TDialogRecord record;
    record.kind = TDialogRecord::Kind::ShowMessage;
    record.type = TMsgDlgType::mtCustom;
    record.caption = Application ? Application->Title() : String();
    record.text = text;
    record.buttons = {Cp936("确定")};
    Ask(record, QMessageBox::NoIcon, {Spec(mbOK)}, Spec(mbOK), Spec(mbOK));
}

void ShowErrorBox(const String& caption, const String& text)
{
    TDialogRecord record;
    record.kind = TDialogRecord::Kind::ApplicationError;
    record.type = TMsgDlgType::mtError;
    record.caption = caption;
    record.text = text;
    record.buttons = {Cp936("确定")};
    Ask(record, QMessageBox::Critical, {Spec(mbOK)}, Spec(mbOK), Spec(mbOK));
}

void SetDialogResponder(TDialogResponder responder)
{
    Responder() = std::move(responder);
}

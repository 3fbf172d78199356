/*
 * Checks the message boxes as the fixture records them: MessageDlg's caption and button captions
 * follow the dialog type, and ShowMessage uses the application's title with a single button. With
 * the responder removed, the real box comes up, and a timer inside its modal loop inspects it and
 * answers it with a key press.
 */
#include "gui_fixture.h"
#include "tests/support/loop_deadline.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

using DialogsTest = GuiTest;

// The expected caption and button captions for one dialog type and button set.
struct DialogCase {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    const char* caption;
    std::vector<const char*> captions;
};

TEST_F(DialogsTest, MessageDlgCaptionsAndButtonsFollowTheType)
{
    // mtCustom has no caption of its own, so it takes the application's title.
    const DialogCase cases[] = {
        {TMsgDlgType::mtConfirmation, mbYes | mbNo, "确认", {"(&Y)是", "(&N)否"}},
        {TMsgDlgType::mtError, mbOK, "错误", {"确定"}},
        {TMsgDlgType::mtWarning, mbOK, "警告", {"确定"}},
        {TMsgDlgType::mtInformation, mbOK | mbCancel, "信息", {"确定", "取消"}},
        {TMsgDlgType::mtCustom, mbOK, "Tavimor V1.5", {"确定"}},
    };
    for (const DialogCase& c : cases) {
        // Reset for each case, so every case sees only its own box; answer is what the recorder
        // returns, so MessageDlg must hand back mrNo.
        dialogs.clear();
        answer = mrNo;
        EXPECT_EQ(MessageDlg(Cp936("确认开始发布网站信息吗？"), c.type, c.buttons, 0), mrNo);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].kind, TDialogRecord::Kind::MessageDlg);
        EXPECT_EQ(dialogs[0].type, c.type);
        EXPECT_EQ(dialogs[0].caption, Cp936(c.caption));
        EXPECT_EQ(dialogs[0].text, Cp936("确认开始发布网站信息吗？"));
        std::vector<String> expected;
        for (const char* caption : c.captions)
            expected.push_back(Cp936(caption));
        EXPECT_EQ(dialogs[0].buttons, expected);
    }
}

TEST_F(DialogsTest, ShowMessageHasTheApplicationTitleAndOneButton)
{
    ShowMessage(Cp936("恭喜您，网站信息已经全部提交完毕！"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, TDialogRecord::Kind::ShowMessage);
    EXPECT_EQ(dialogs[0].caption, String("Tavimor V1.5"));
    EXPECT_EQ(dialogs[0].text, Cp936("恭喜您，网站信息已经全部提交完毕！"));
    EXPECT_EQ(dialogs[0].buttons, std::vector<String>{Cp936("确定")});
}

// Without a responder the real box comes up: Yes is the default, Esc
// answers No, and the box stands in the middle of the screen.
TEST_F(DialogsTest, TheRealConfirmationBoxAnswersEscWithNo)
{
    // An empty responder lets the real QMessageBox run.
    SetDialogResponder({});
    QString title, defaultText;
    QPoint centre, screenCentre;
    // The timer fires inside MessageDlg's modal loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda leaves only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        centre = box->geometry().center();
        screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the box, so no window manager takes part.
        QApplication::sendEvent(box, &escape);
    });
    const testsupport::LoopDeadline deadline("Esc closing the confirmation box");
    const int result = MessageDlg("Sure?", TMsgDlgType::mtConfirmation, mbYes | mbNo, 0);
    EXPECT_EQ(result, mrNo);
    EXPECT_EQ(title, QStringLiteral("确认"));
    EXPECT_EQ(defaultText, QStringLiteral("(&Y)是"));
    // Allows a few pixels of slack for rounding of the centre.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 4);
}

} // namespace

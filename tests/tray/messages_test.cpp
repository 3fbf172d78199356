// Hidden windows and their posted messages, cursor, keys and foreground.
#include "platform/vcl/forms.h"
#include "platform/win/messages.h"
#include "tests/tray/application_environment.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Copies each message into received before calling the optional hook, so a message whose hook
// throws or frees the window is still logged.
struct WindowLog : TObject {
    std::vector<TMessage> received;
    std::function<void(TMessage&)> onMessage;
    void WndProc(TMessage& message)
    {
        received.push_back(message);
        if (onMessage)
            onMessage(message);
    }
};

TEST(Messages, PostedMessagesArriveFromTheLoopInOrder)
{
    WindowLog log;
    const HWND wnd = AllocateHWnd(TWndMethod(&log, &WindowLog::WndProc));
    ASSERT_TRUE(IsWindow(wnd));
    // The LParam value is arbitrary; it only shows that both parameters reach the method
    // unchanged.
    EXPECT_TRUE(PostMessageA(wnd, WM_USER + 1, 7, WM_LBUTTONDOWN));
    EXPECT_TRUE(PostMessageA(wnd, WM_NULL, 0, 0));
    EXPECT_TRUE(log.received.empty()) << "a posted message waits for the loop";

    // One call drains everything queued so far and delivers the two messages in the order they
    // were posted.
    Application->ProcessMessages();

    ASSERT_EQ(log.received.size(), 2u);
    EXPECT_EQ(log.received[0].Msg, WM_USER + 1);
    EXPECT_EQ(log.received[0].WParam, 7u);
    EXPECT_EQ(log.received[0].LParam, WM_LBUTTONDOWN);
    EXPECT_EQ(log.received[1].Msg, WM_NULL);
    DeallocateHWnd(wnd);
    EXPECT_FALSE(IsWindow(wnd));
}

TEST(Messages, MessagesOfADestroyedWindowAreDroppedAndHandlesNotReused)
{
    WindowLog first;
    WindowLog second;
    const HWND old = AllocateHWnd(TWndMethod(&first, &WindowLog::WndProc));
    // This message is still queued when old is freed; the loop must drop it rather than hand it to
    // second, even though a new window exists by then.
    PostMessageA(old, WM_USER, 1, 0);
    DeallocateHWnd(old);
    const HWND fresh = AllocateHWnd(TWndMethod(&second, &WindowLog::WndProc));
    // A fresh window gets a new handle, so a stale handle can never address it.
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(PostMessageA(old, WM_USER, 2, 0));

    Application->ProcessMessages();

    EXPECT_TRUE(first.received.empty());
    EXPECT_TRUE(second.received.empty());
    DeallocateHWnd(fresh);
}

TEST(Messages, AWindowMayDestroyItselfWhileHandlingAMessage)
{
    WindowLog log;
    HWND wnd = AllocateHWnd(TWndMethod(&log, &WindowLog::WndProc));
    // The first delivered message frees the window, leaving the second one queued for a handle
    // that no longer exists.
    log.onMessage = [&](TMessage&) { DeallocateHWnd(wnd); };
    PostMessageA(wnd, WM_USER, 1, 0);
    PostMessageA(wnd, WM_USER, 2, 0);

    Application->ProcessMessages();

    // Only WParam 1 arrives; the second message is dropped rather than delivered to a freed
    // window.
    ASSERT_EQ(log.received.size(), 1u);
    EXPECT_EQ(log.received[0].WParam, 1u);
}

TEST(Messages, AnExceptionInAWindowMethodIsShownAndTheLoopGoesOn)
{
    WindowLog log;
    const HWND wnd = AllocateHWnd(TWndMethod(&log, &WindowLog::WndProc));
    log.onMessage = [](TMessage& message) {
        if (message.WParam == 1)
            throw Exception("Boom");
    };
    // ShownDialogs collects dialogs from every test in the program, so only the growth during this
    // test is checked.
    const std::size_t dialogsBefore = ShownDialogs().size();
    PostMessageA(wnd, WM_USER, 1, 0);
    PostMessageA(wnd, WM_USER, 2, 0);

    Application->ProcessMessages();

    // Both messages are logged because WindowLog records before running the hook, and the throw on
    // the first does not stop delivery of the second.
    EXPECT_EQ(log.received.size(), 2u);
    // The environment's responder records exactly one application-error dialog, whose text is the
    // exception's with a closing full stop.
    ASSERT_EQ(ShownDialogs().size(), dialogsBefore + 1);
    EXPECT_EQ(ShownDialogs().back().kind, TDialogRecord::Kind::ApplicationError);
    EXPECT_EQ(ShownDialogs().back().text, String("Boom."));
    DeallocateHWnd(wnd);
}

TEST(Messages, TheApplicationWindowTakesPostedMessagesAndTheForeground)
{
    // The application's own window comes from Application rather than AllocateHWnd and is not
    // freed here.
    const HWND app = Application->Handle();
    EXPECT_TRUE(IsWindow(app));
    EXPECT_TRUE(PostMessageA(app, WM_NULL, 0, 0));
    Application->ProcessMessages();

    EXPECT_TRUE(SetForegroundWindow(app));
    EXPECT_EQ(GetForegroundWindow(), app);
}

TEST(Messages, HandlesThatNameNoWindowAreRefused)
{
    // Zero and a value AllocateHWnd never gave out are both rejected.
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(PostMessageA(0, WM_NULL, 0, 0));
    EXPECT_FALSE(PostMessageA(0x7fff0001, WM_NULL, 0, 0));
    EXPECT_FALSE(SetForegroundWindow(0x7fff0001));
}

TEST(Messages, TheForegroundWindowIsForgottenWithTheWindow)
{
    WindowLog log;
    const HWND wnd = AllocateHWnd(TWndMethod(&log, &WindowLog::WndProc));
    EXPECT_TRUE(SetForegroundWindow(wnd));
    EXPECT_EQ(GetForegroundWindow(), wnd);
    DeallocateHWnd(wnd);
    // Freeing the foreground window resets the foreground to zero rather than leaving a dangling
    // handle.
    EXPECT_EQ(GetForegroundWindow(), 0u);
}

TEST(Messages, CursorPositionInScreenCoordinates)
{
    QCursor::setPos(123, 45);
    POINT point{-1, -1};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 123);
    EXPECT_EQ(point.y, 45);
    // A null pointer is refused with false instead of being written through.
    EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST(Messages, KeyStateOfShiftControlAndAlt)
{
    QWidget target;
    struct Case {
        Qt::KeyboardModifiers held;
        bool shift, control, alt;
    };
    // Each row gives the modifiers held with the key and whether GetKeyState must report Shift,
    // Control and Alt as down.
    const Case cases[] = {
        {Qt::NoModifier, false, false, false},
        {Qt::ShiftModifier, true, false, false},
        {Qt::ShiftModifier | Qt::ControlModifier, true, true, false},
        {Qt::AltModifier, false, false, true},
    };
    for (const Case& c : cases) {
        // A key event from the window system is what tells Qt the modifiers.
        QTest::keyPress(&target, Qt::Key_A, c.held);
        // A negative GetKeyState value means the key is down.
        EXPECT_EQ(GetKeyState(VK_SHIFT) < 0, c.shift) << c.held.toInt();
        EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, c.control) << c.held.toInt();
        EXPECT_EQ(GetKeyState(VK_MENU) < 0, c.alt) << c.held.toInt();
        // Releasing with no modifiers clears the state, so each case starts with nothing held.
        QTest::keyRelease(&target, Qt::Key_A, Qt::NoModifier);
    }
    // Even the A key, pressed in every case, reads as zero.
    EXPECT_EQ(GetKeyState('A'), 0) << "only the three modifier keys are tracked";
}

}  // namespace

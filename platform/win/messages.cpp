#include "platform/win/messages.h"

#include "platform/vcl/forms.h"
#include "platform/win/window_handles.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>

#include <map>

namespace {

std::map<HWND, TWndMethod>& Windows()
{
    // Never freed: components may release their windows during exit.
    static auto* windows = new std::map<HWND, TWndMethod>;
    return *windows;
}

// Handles start well above small integers so that a stray identifier or
// count is never mistaken for a window.
HWND lastHandle = 0x10000;
HWND foregroundWindow = 0;

QEvent::Type PostedMessageType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

struct PostedMessage : QEvent {
    PostedMessage(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)
        : QEvent(PostedMessageType()), wnd(target), message{msg, wParam, lParam, 0}
    {
    }
    HWND wnd;
    TMessage message;
};

void Dispatch(HWND wnd, TMessage& message)
{
    const auto it = Windows().find(wnd);
    if (it == Windows().end())
        return;
    // A copy: the method may destroy its own window while it runs.
    const TWndMethod method = it->second;
    RunGuarded(nullptr, [&] { method(message); });
}

// Receives the posted messages in the GUI thread's event loop.
class MessageQueue : public QObject {
protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == PostedMessageType())
            Dispatch(static_cast<PostedMessage*>(event)->wnd, static_cast<PostedMessage*>(event)->message);
    }
};

MessageQueue* Queue()
{
    // Never freed: queued messages may outlive any owner we could give it.
    static MessageQueue* queue = new MessageQueue;
    return queue;
}

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

HWND AllocateHWnd(TWndMethod method)
{
    const HWND wnd = ++lastHandle;
    Windows()[wnd] = std::move(method);
    return wnd;
}

void DeallocateHWnd(HWND wnd)
{
    Windows().erase(wnd);
}

BOOL IsWindow(HWND wnd)
{
    return Windows().count(wnd) || WindowObjectOf(wnd) ? TRUE : FALSE;
}

BOOL PostMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (Windows().count(wnd)) {
        QCoreApplication::postEvent(Queue(), new PostedMessage(wnd, msg, wParam, lParam));
        return TRUE;
    }
    // The application's and the forms' windows: the message goes to their
    // object, which drops it when it dies first.
    if (QObject* object = WindowObjectOf(wnd)) {
        QCoreApplication::postEvent(object, new PostedMessage(wnd, msg, wParam, lParam));
        return TRUE;
    }
    return FALSE;
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point || !HaveGuiApplication())
        return FALSE;
    const QPoint pos = QCursor::pos();
    point->x = pos.x();
    point->y = pos.y();
    return TRUE;
}

SHORT GetKeyState(int virtualKey)
{
    Qt::KeyboardModifier modifier;
    switch (virtualKey) {
    case VK_SHIFT: modifier = Qt::ShiftModifier; break;
    case VK_CONTROL: modifier = Qt::ControlModifier; break;
    case VK_MENU: modifier = Qt::AltModifier; break;
    default: return 0;
    }
    if (!HaveGuiApplication())
        return 0;
    // Asked of the window system now: a click on the tray icon gives this
    // program no keyboard focus, so no key event would have told us.
    constexpr SHORT down = static_cast<SHORT>(0x8000);
    return QGuiApplication::queryKeyboardModifiers().testFlag(modifier) ? down : 0;
}

BOOL SetForegroundWindow(HWND wnd)
{
    if (!IsWindow(wnd))
        return FALSE;
    foregroundWindow = wnd;
    return TRUE;
}

HWND GetForegroundWindow()
{
    return IsWindow(foregroundWindow) ? foregroundWindow : 0;
}

// Window messages without real windows: a window handle names an entry in
// the layer's own table, whose messages go to a method of an object. Posted
// messages are delivered from the Qt event loop, in the order they were
// posted, each through the application's exception handler.
#pragma once

#include "platform/vcl/events.h"
#include "platform/win/windows.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

// The method that receives a window's messages; it may set the record's Result.
using TWndMethod = TMethodEvent<void(TMessage& Message)>;

// A hidden window of the calling (GUI) thread whose every message is passed
// to `method`. Handles are never reused, so a message posted to a destroyed
// window is dropped instead of reaching a newer one.
HWND AllocateHWnd(TWndMethod method);
// Destroys such a window; messages still queued for it are dropped. Safe to
// call from inside the window's own method.
void DeallocateHWnd(HWND wnd);
// Whether `wnd` names a window that has not been destroyed: a hidden window
// of this table, or the application's or a form's window.
BOOL IsWindow(HWND wnd);

// Queues a message for the window; FALSE for a handle that names no window.
// A hidden window's method receives it; the application's and the forms'
// windows have no message of their own to act on.
BOOL PostMessageA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The default handling of a message: these windows have none, the result is 0.
LRESULT DefWindowProcA(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The cursor position in screen coordinates; FALSE when there is no screen.
BOOL GetCursorPos(POINT* point);
// The state of VK_SHIFT, VK_CONTROL or VK_MENU: negative while the key is
// down. Other keys are not tracked and read as up.
SHORT GetKeyState(int virtualKey);

// Makes `wnd` the foreground window; FALSE for a handle that names no window.
// Nothing is raised on the desktop: the hidden windows and the application's
// window have nothing to show.
BOOL SetForegroundWindow(HWND wnd);
// The window last made the foreground one (0 after it was destroyed).
HWND GetForegroundWindow();

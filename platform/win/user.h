// Showing and hiding windows: the main form and the application window,
// which stands for the main form's taskbar entry.
#pragma once

#include "platform/win/windows.h"

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_RESTORE = 9;

// SW_HIDE or SW_SHOW on Application->Handle() hides or shows the main form's
// taskbar entry. On X11 the entry stands while the form's window is mapped:
// it goes when the form is hidden, and a shown form keeps it (see
// ApplicationWindow). On a form's handle the command applies to the form's
// window. Returns whether the window was visible before; FALSE also for a
// handle that names no window.
BOOL ShowWindow(HWND wnd, int showCommand);

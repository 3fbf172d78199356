// The notification area: icons of a window, each under an identifier, drawn
// in the desktop's system tray. Clicks on an icon reach its window as the
// callback message, the mouse message in LParam, in the order the Windows
// shell reports them.
#pragma once

#include "platform/win/windows.h"

#include <functional>

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 1;
constexpr UINT NIF_ICON = 2;
constexpr UINT NIF_TIP = 4;

// The record in its first, 88-byte form; window and icon handles are 32
// bits wide in it.
struct NOTIFYICONDATAA {
    DWORD cbSize;
    DWORD hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    DWORD hIcon;
    char szTip[64];
};
static_assert(sizeof(NOTIFYICONDATAA) == 88, "the shell reads exactly 88 bytes");

// NIM_ADD adds the icon of (hWnd, uID), refused while one stands; NIM_MODIFY
// changes and NIM_DELETE removes a standing one, refused when there is none.
// Only the fields that uFlags names are taken. The tip is read up to its
// first zero byte, never past the 64 bytes of the field. Returns FALSE when
// refused, for a record of another size, and for an unknown icon handle.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

// What tests see of each call: the operation, the record as passed, the result.
struct TNotifyIconCall {
    DWORD message;
    NOTIFYICONDATAA data;
    BOOL result;
};
// While a recorder is installed it is told of every call. Passing an empty
// function removes it.
using TNotifyIconRecorder = std::function<void(const TNotifyIconCall&)>;
void SetNotifyIconRecorder(TNotifyIconRecorder recorder);

// The user's clicks on an icon as the desktop reports them.
enum class TNotifyIconClick { Click, DoubleClick, RightClick };
// Acts on the icon of (wnd, id) as the desktop does for that click: posts
// the callback messages to the window. FALSE when no such icon stands.
BOOL ClickNotifyIcon(HWND wnd, UINT id, TNotifyIconClick click);

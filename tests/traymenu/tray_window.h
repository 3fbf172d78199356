// The main window with its tray icon, as the user reaches it: clicks on the
// icon, items chosen from the icon's menu by their access keys, the window
// manager's minimise, and what the user then sees.
#pragma once

#include "app/Unit1.h"
#include "platform/win/shellapi_notify.h"

#include <string>
#include <vector>

namespace traymenu {

// Runs posted messages, also those posted while others are handled.
void DeliverPostedMessages();

// What the user sees of the window: "N1 off, N2 on, window shown, taskbar
// entry, tab 0"; "window hidden" or "window minimised", "no taskbar entry".
std::string WindowState(TForm1* form);
// The same for the three states a run of the tests names.
std::string Shown(int tab);
std::string InTray(int tab);
std::string MinimisedInTaskbar(int tab);  // where the desktop has no tray

// Records the notification area's calls while it lives.
class IconCalls {
public:
    IconCalls();
    ~IconCalls();
    // The window and identifier of the icon that was added first.
    HWND Window() const;
    UINT Id() const;
    std::vector<TNotifyIconCall> calls;
};

// The window manager's minimise (the minimise button, the taskbar button).
void PressMinimiseButton(TForm1* form);
// A click of the mouse on the icon, as the desktop reports it.
void ClickIcon(const IconCalls& icon, TNotifyIconClick click = TNotifyIconClick::Click);
// Opens the icon's menu with the right button and presses `accessKey` in it.
// A key that chooses nothing (a greyed item) leaves the menu open; it is then
// closed as Esc does. Returns whether each of the five items was greyed in
// the open menu ("-----" all enabled, "X----" the first greyed).
std::string ChooseFromMenu(TForm1* form, const IconCalls& icon, char accessKey);

} // namespace traymenu

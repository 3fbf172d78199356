// The program's tray icon on a private X desktop, clicked as the user clicks it.
#pragma once

#include "tests/support/desktop_session.h"
#include "tests/support/message_loop.h"

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <string>

namespace testsupport {

// The X window that Qt made for the tray icon; 0 while there is none.
inline WId TrayIconWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys"))
            return widget->winId();
    return 0;
}

// Clicks mouse button `button` (1 left, 3 right) on the icon once it stands
// in the tray; false when it did not come there in time. Qt may replace the
// icon's window while the tray settles, so the window is looked up afresh.
inline bool ClickTrayIcon(const DesktopSession& desktop, int button)
{
    WId window = 0;
    const bool embedded = WaitUntil(
        [&] {
            window = TrayIconWindow();
            return window != 0 && desktop.EmbeddedInTray(window);
        },
        std::chrono::seconds(15));
    if (embedded)
        desktop.Run("xdotool mousemove --window " + std::to_string(window) + " 8 8 click " + std::to_string(button));
    return embedded;
}

}  // namespace testsupport

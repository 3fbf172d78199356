// The tray icon on a real X desktop: Xvfb with trayer as the system tray.
// The icon must be embedded in the tray, and a click of the mouse on it must
// come back as the component's events.
#include "components/tray/tibTaskbarIcon.h"
#include "platform/vcl/forms.h"
#include "tests/tray/desktop_session.h"
#include "tests/tray/icon_file.h"
#include "tests/tray/tray_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Runs the message loop until `done` holds or the time is up.
bool LoopUntil(const std::function<bool()>& done, qint64 milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        Application->ProcessMessages();
        QThread::msleep(20);
    }
    return true;
}

// The X window that Qt made for the tray icon: its only top-level widget.
WId TrayIconWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QSystemTrayIconSys"))
            return widget->winId();
    return 0;
}

// An X window is embedded in the tray when the tray, not the root window,
// is its parent and it is mapped there.
bool EmbeddedInTray(const DesktopSession& desktop, WId window)
{
    const std::string info = desktop.Run("xwininfo -children -id " + std::to_string(window)) +
                             desktop.Run("xwininfo -id " + std::to_string(window));
    const auto root = info.find("Root window id: ");
    const auto parent = info.find("Parent window id: ");
    if (root == std::string::npos || parent == std::string::npos)
        return false;
    const std::string rootId = info.substr(root + 16, info.find(' ', root + 16) - root - 16);
    const std::string parentId = info.substr(parent + 18, info.find(' ', parent + 18) - parent - 18);
    return rootId != parentId && info.find("Map State: IsViewable") != std::string::npos;
}

TEST(TrayOnADesktop, TheIconStandsInTheTrayAndAClickComesBack)
{
    if (!DesktopSession::ToolsInstalled())
        GTEST_SKIP() << "Xvfb, trayer, xdotool or xwininfo is not installed";
    DesktopSession desktop;
    ASSERT_FALSE(desktop.Display().empty()) << "Xvfb did not start";

    // This program's application object talks to that display, and to the
    // X tray, not to a tray of a desktop bus.
    setenv("DISPLAY", desktop.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    Application->Initialize();
    ASSERT_TRUE(LoopUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); })) << "trayer did not take the tray";

    TTrayHost host;
    host.Icon->Icon()->LoadFromData(ProgramIconBytes());
    host.Icon->SetHint("Tavimor V1.2");
    host.Icon->SetVisible(true);

    // Qt may replace the icon's window while the tray settles, so each try
    // looks the window up afresh; a click that found no window is repeated.
    for (int attempt = 0; attempt < 5 && host.events.size() == 1; ++attempt) {
        WId window = 0;
        ASSERT_TRUE(LoopUntil([&] {
            window = TrayIconWindow();
            return window != 0 && EmbeddedInTray(desktop, window);
        })) << "the icon was not embedded in the tray";
        desktop.Run("xdotool mousemove --window " + std::to_string(window) + " 8 8 click 1");
        LoopUntil([&] { return host.events.size() >= 4; }, 2000);
    }
    ASSERT_EQ(host.events.size(), 4u) << "the click did not come back: " << testing::PrintToString(host.events);
    EXPECT_EQ(host.events[0], "Show");
    EXPECT_EQ(host.events[1].rfind("Down L [left] ", 0), 0u) << host.events[1];
    EXPECT_EQ(host.events[2].rfind("Up L [left] ", 0), 0u) << host.events[2];
    EXPECT_EQ(host.events[3], "Click");
}

}  // namespace

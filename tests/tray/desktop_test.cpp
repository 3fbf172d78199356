// The tray icon on a real X desktop: Xvfb with trayer as the system tray.
// The icon must be embedded in the tray, and a click of the mouse on it must
// come back as the component's events.
#include "components/tray/tibTaskbarIcon.h"
#include "platform/vcl/forms.h"
#include "tests/support/desktop_session.h"
#include "tests/support/message_loop.h"
#include "tests/support/tray_icon_clicks.h"
#include "tests/tray/icon_file.h"
#include "tests/tray/tray_host.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using testsupport::WaitUntil;

namespace {

TEST(TrayOnADesktop, TheIconStandsInTheTrayAndAClickComesBack)
{
    if (!DesktopSession::ToolsInstalled())
        GTEST_SKIP() << "Xvfb, trayer, openbox, xdotool or xprop is not installed";
    DesktopSession desktop;
    ASSERT_FALSE(desktop.Display().empty()) << "Xvfb did not start";

    desktop.UseInThisProcess();
    Application->Initialize();
    ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, std::chrono::seconds(20)))
        << "trayer did not take the tray";

    TTrayHost host;
    host.Icon->Icon()->LoadFromData(ProgramIconBytes());
    host.Icon->SetHint("Tavimor V1.2");
    host.Icon->SetVisible(true);

    // A click that found no window (Qt replaced it meanwhile) is repeated.
    for (int attempt = 0; attempt < 5 && host.events.size() == 1; ++attempt) {
        ASSERT_TRUE(testsupport::ClickTrayIcon(desktop, 1)) << "the icon was not embedded in the tray";
        WaitUntil([&] { return host.events.size() >= 4; }, std::chrono::seconds(2));
    }
    ASSERT_EQ(host.events.size(), 4u) << "the click did not come back: " << testing::PrintToString(host.events);
    EXPECT_EQ(host.events[0], "Show");
    EXPECT_EQ(host.events[1].rfind("Down L [left] ", 0), 0u) << host.events[1];
    EXPECT_EQ(host.events[2].rfind("Up L [left] ", 0), 0u) << host.events[2];
    EXPECT_EQ(host.events[3], "Click");
}

}  // namespace

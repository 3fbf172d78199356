// The real program on a desktop (Xvfb with openbox), started with http_proxy
// naming the loopback server: the user picks the first manual engine in the
// box's list and clicks the visit button, all through the X server as
// xdotool sends it. The engine's page must arrive through the proxy and be
// drawn in the browser area, which a screenshot of the window shows.
#include "tests/justone/program_copies.h"
#include "tests/support/desktop_session.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using testsupport::Reply;

namespace {

// A colour that nothing else on the screen has.
const char* const kPageColour = "#1E90C8";
const std::string kPage = "http://search.163.com/cgi-bin/search/add_url.cgi";

// Spots in the main window, relative to its client area, where the user
// clicks: the engine box's drop-down arrow, the first row of its open list,
// the visit button.
struct Spot {
    int x, y;
};
constexpr Spot kBoxArrow{476, 279};
constexpr Spot kFirstRow{244, 297};
constexpr Spot kVisitButton{529, 279};

bool Eventually(const std::function<bool()>& done, std::chrono::seconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

class PageOnADesktop : public ProgramCopies {
protected:
    void SetUp() override
    {
        ProgramCopies::SetUp();
        if (!DesktopSession::ToolsInstalled() || std::system("command -v import convert >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb, trayer, openbox, xdotool, xprop or imagemagick is not installed";
        desktop = std::make_unique<DesktopSession>(true);
        ASSERT_FALSE(desktop->Display().empty()) << "Xvfb or openbox did not start";
        server.SetReply(Reply::Ok(std::string("<html><head><meta charset=\"utf-8\"><title>page</title><link rel=\"icon\" href=\"data:,\">"
                                              "</head><body style=\"background:") +
                                  kPageColour + "\">网易搜索</body></html>"));
    }

    // Starts the program as the user's desktop starts it, with the proxy of
    // the system's settings; returns its main window, 0 when none appeared.
    unsigned long StartProgram()
    {
        StartWith(Install("program/" + Name()), {{"DISPLAY", desktop->Display()},
                                                  {"QT_QPA_PLATFORM", "xcb"},
                                                  {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                                  {"VCL_SHOW_COMMAND", std::nullopt},
                                                  {"http_proxy", server.ProxyUrl()},
                                                  {"no_proxy", std::nullopt},
                                                  {"NO_PROXY", std::nullopt}});
        std::string window;
        Eventually([&] {
            window = desktop->Run("xdotool search --sync --onlyvisible --name 'Tavimor V1.5'");
            return !window.empty();
        }, 60s);
        return window.empty() ? 0 : std::stoul(window);
    }

    void Click(unsigned long window, Spot spot) const
    {
        desktop->Run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(spot.x) + " " +
                     std::to_string(spot.y) + " click 1");
        std::this_thread::sleep_for(500ms);
    }

    // The share of the screen's pixels that have the page's colour, in
    // what the screen shows.
    double PageShare() const
    {
        const std::string share = desktop->Run("import -window root png:- | convert png:- -fill black +opaque '" +
                                               std::string(kPageColour) + "' -fill white -opaque '" + kPageColour +
                                               "' -format '%[fx:mean]' info:");
        return share.empty() ? -1 : std::atof(share.c_str());
    }

    bool PageRequested() const
    {
        for (const auto& request : server.Requests())
            if (request.target == kPage)
                return true;
        return false;
    }

    LoopbackServer server;
    std::unique_ptr<DesktopSession> desktop;
};

TEST_F(PageOnADesktop, TheChosenEnginesPageComesThroughTheProxyAndIsDrawn)
{
    const unsigned long window = StartProgram();
    ASSERT_NE(window, 0u) << "the main window did not appear";
    EXPECT_EQ(PageShare(), 0) << "the page's colour is on the screen before any page";

    Click(window, kBoxArrow);
    Click(window, kFirstRow);
    Click(window, kVisitButton);

    ASSERT_TRUE(Eventually([&] { return PageRequested(); }, 30s))
        << "the page did not reach the proxy; requests there: " << server.RequestCount();
    // The browser area, under the manual row, is about a twelfth of the
    // screen.
    double share = 0;
    EXPECT_TRUE(Eventually([&] { return (share = PageShare()) > 0.05; }, 30s))
        << "the page was not drawn: " << share << " of the screen has its colour";
}

}  // namespace

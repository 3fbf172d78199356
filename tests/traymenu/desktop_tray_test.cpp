// Hiding the main window to the tray and bringing it back on a real desktop:
// Xvfb with openbox as the window manager and trayer as the tray, the user's
// clicks and keys sent by xdotool. The window must come back where and as it
// was, normal or maximised, and must not show again while it hides.
#include "app/Unit1.h"
#include "tests/support/desktop_session.h"
#include "tests/support/message_loop.h"
#include "tests/support/popup_menu_watch.h"
#include "tests/support/tray_icon_clicks.h"
#include "tests/support/visibility_changes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using testsupport::WaitUntil;

namespace {

class WindowInTheTray : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!DesktopSession::ToolsInstalled())
            GTEST_SKIP() << "Xvfb, trayer, openbox, xdotool or xprop is not installed";
        desktop = std::make_unique<DesktopSession>(true);
        ASSERT_FALSE(desktop->Display().empty()) << "Xvfb or openbox did not start";
        desktop->UseInThisProcess();
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
        ASSERT_TRUE(WaitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 20s))
            << "trayer did not take the tray";
        Application->CreateForm(Form1);
        form = Form1;
    }

    // The toolkit lets go of the display before the display goes.
    void TearDown() override
    {
        delete form;
        Form1 = nullptr;
        DoneApplication();
        desktop.reset();
    }

    // Shows the window as the program's start does, then lets the user
    // move it away from where the program put it; returns what the desktop
    // then shows.
    std::string ShowAndMove()
    {
        form->Show();
        window = form->Widget()->winId();
        EXPECT_TRUE(WaitUntil([&] { return Seen().rfind("shown", 0) == 0; }, 10s)) << Seen();
        desktop->Run("xdotool windowmove " + std::to_string(window) + " 57 83");
        return Settled();
    }

    // A double click on the title bar, which maximises a normal window and
    // brings a maximised one back to normal.
    void DoubleClickTitleBar()
    {
        const QRect frame = form->Widget()->frameGeometry();
        desktop->Run("xdotool mousemove " + std::to_string(frame.center().x()) + " " + std::to_string(frame.top() + 5) +
                     " click --repeat 2 --delay 80 1");
    }

    // What the desktop shows of the window: its client area on the screen,
    // maximised or not, and whether the window manager lists it for the
    // taskbar.
    std::string Seen() const
    {
        auto info = desktop->WindowInfo(window);
        const std::string states = desktop->Run("xprop -id " + std::to_string(window) + " _NET_WM_STATE");
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(window));
        const std::string listed = desktop->Run("xprop -root _NET_CLIENT_LIST");
        const bool entry = (listed.find(std::string(id) + ",") != std::string::npos ||
                            listed.find(std::string(id) + "\n") != std::string::npos) &&
                           states.find("_NET_WM_STATE_SKIP_TASKBAR") == std::string::npos;
        std::string seen;
        if (info["Map State"] != "IsViewable") {
            seen = "hidden";
        } else {
            seen = "shown at " + info["Absolute upper-left X"] + "," + info["Absolute upper-left Y"] + " size " +
                   info["Width"] + "x" + info["Height"];
            const bool maximised = states.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
                                   states.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
            seen += maximised ? ", maximised" : ", normal";
        }
        return seen + (entry ? ", taskbar entry" : ", no taskbar entry");
    }

    // What the desktop shows once it stopped changing (the window manager
    // places and decorates a window in several steps).
    std::string Settled() const
    {
        std::string last = Seen();
        int same = 0;
        WaitUntil(
            [&] {
                WaitUntil([] { return false; }, 150ms);
                const std::string now = Seen();
                same = now == last ? same + 1 : 0;
                last = now;
                return same >= 3;
            },
            10s);
        return last;
    }

    // Opens the icon's menu with the right button and presses `accessKey`
    // on the keyboard while it is open; the menu runs a loop of its own.
    void ChooseFromMenu(char accessKey)
    {
        bool pressed = false;
        const testsupport::PopupMenuWatch watch(
            [&](QWidget*) {
                pressed = true;
                desktop->Run(std::string("xdotool key ") + accessKey);
            },
            10s);
        // A click that came while the tray settled is repeated.
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            ASSERT_TRUE(testsupport::ClickTrayIcon(*desktop, 3)) << "the icon is not in the tray";
            WaitUntil([&] { return pressed; }, 3s);
        }
        ASSERT_TRUE(pressed) << "the menu did not open";
        ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 5s)) << "the menu stayed open";
    }

    // Hides the window by `hide` and waits until the desktop shows it hidden,
    // counting the times it was shown meanwhile.
    template <class Hide>
    int HideCountingShows(Hide hide)
    {
        testsupport::VisibilityChanges counter(form->Widget());
        hide();
        EXPECT_TRUE(WaitUntil([&] { return Seen() == "hidden, no taskbar entry"; }, 10s)) << Seen();
        WaitUntil([] { return false; }, 300ms);
        EXPECT_EQ(Seen(), "hidden, no taskbar entry");
        return counter.shows;
    }

    std::unique_ptr<DesktopSession> desktop;
    TForm1* form = nullptr;
    WId window = 0;
};

TEST_P(WindowInTheTray, ComesBackWhereAndAsItWasThroughTheMenuAndTheIcon)
{
    const bool maximised = GetParam();
    const std::string normal = ShowAndMove();
    ASSERT_EQ(normal.rfind("shown", 0), 0u) << normal;
    ASSERT_NE(normal.find(", normal, taskbar entry"), std::string::npos) << normal;
    if (maximised) {
        DoubleClickTitleBar();
        ASSERT_TRUE(WaitUntil([&] { return Seen().find("maximised") != std::string::npos; }, 10s)) << Seen();
    }
    const std::string before = Settled();

    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("menu cycle " + std::to_string(cycle));
        EXPECT_EQ(HideCountingShows([&] { ChooseFromMenu('n'); }), 0) << "the window showed again while it hid";
        ChooseFromMenu('m');
        EXPECT_EQ(Settled(), before);
        EXPECT_TRUE(WaitUntil([&] { return form->Widget()->isActiveWindow(); }, 5s)) << "the window is not the active one";
        EXPECT_EQ(form->WindowState(), maximised ? wsMaximized : wsNormal);
        EXPECT_EQ(form->Widget()->winId(), window) << "the window was made anew";
    }
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("icon cycle " + std::to_string(cycle));
        const int shows = HideCountingShows([&] { desktop->Run("xdotool windowminimize " + std::to_string(window)); });
        EXPECT_EQ(shows, 0) << "the window showed again while it hid";
        EXPECT_TRUE(Application->Minimized());
        ASSERT_TRUE(testsupport::ClickTrayIcon(*desktop, 1)) << "the icon is not in the tray";
        EXPECT_EQ(Settled(), before);
        EXPECT_TRUE(WaitUntil([&] { return form->Widget()->isActiveWindow(); }, 5s)) << "the window is not the active one";
        EXPECT_EQ(form->WindowState(), maximised ? wsMaximized : wsNormal);
        EXPECT_FALSE(Application->Minimized());
    }
    if (maximised) {
        // Its normal place and size are kept through the cycles as well.
        DoubleClickTitleBar();
        EXPECT_EQ(Settled(), normal);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowInTheTray, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Maximised" : "Normal"); });

}  // namespace

// A start minimised (the launcher's show command 7) puts the window straight
// into the tray; one click on the icon must bring it up, centred on the
// desktop as a first show places it.
class StartInTheTray : public WindowInTheTray {
protected:
    void SetUp() override
    {
        setenv("VCL_SHOW_COMMAND", "7", 1);
        WindowInTheTray::SetUp();
    }

    void TearDown() override
    {
        unsetenv("VCL_SHOW_COMMAND");
        WindowInTheTray::TearDown();
    }
};

TEST_F(StartInTheTray, OneClickOnTheIconShowsTheWindowCentred)
{
    // The window's id is asked for only once it is shown: making the native
    // window earlier would change how the first show places it.
    bool shownAtStart = true;
    std::string afterClick;
    bool clicked = false;
    QRect frame;
    QPoint centred;
    QTimer::singleShot(0, [&] {
        WaitUntil([] { return false; }, 500ms);
        shownAtStart = form->Widget()->isVisible();
        clicked = testsupport::ClickTrayIcon(*desktop, 1);
        WaitUntil([&] { return form->Widget()->isVisible(); }, 5s);
        window = form->Widget()->winId();
        afterClick = Settled();
        frame = form->Widget()->frameGeometry();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        centred = QPoint(area.x() + (area.width() - form->Width()) / 2, area.y() + (area.height() - form->Height()) / 2);
        Application->Terminate();
    });
    Application->Run();
    // The end of the run freed the window with the other components.
    form = nullptr;
    Form1 = nullptr;

    EXPECT_FALSE(shownAtStart);
    ASSERT_TRUE(clicked) << "the icon is not in the tray";
    EXPECT_EQ(afterClick.rfind("shown", 0), 0u) << afterClick;
    EXPECT_NE(afterClick.find(", normal, taskbar entry"), std::string::npos) << afterClick;
    // The window's outer corner where centring the window's outer size puts it.
    EXPECT_EQ(frame.topLeft(), centred) << "frame at " << frame.x() << "," << frame.y();
}

// Starts of the program with the launcher's show commands: 7 (minimised
// without activation) ends in the tray, 3 shows the window maximised. One
// test in one process, since the single-instance guard of a second process of
// the same name would end the message loop.
#include "tests/traymenu/tray_window.h"

#include "platform/win/notification_area.h"
#include "tests/support/loop_deadline.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <optional>

#include <stdlib.h>

using namespace traymenu;

namespace {

struct StartCase {
    const char* showCommand;
    bool tray;
    std::string afterStart;
    TWindowState windowState;
    bool applicationMinimised;
};

TEST(ShowCommand, StartsAsTheLauncherAsksAndTheIconBringsTheWindowBack)
{
    const StartCase cases[] = {
        {"7", true, InTray(0), wsNormal, true},
        {"7", false, MinimisedInTaskbar(0), wsMinimized, true},
        {"3", true, Shown(0), wsMaximized, false},
        {"1", true, Shown(0), wsNormal, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(std::string("show command ") + c.showCommand + (c.tray ? " with a tray" : " without a tray"));
        setenv("VCL_SHOW_COMMAND", c.showCommand, 1);
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
        SetNotificationAreaAvailableForTesting(c.tray);
        IconCalls icon;
        Application->CreateForm(Form1);
        TForm1* form = Form1;

        std::string afterStart, afterClick;
        TWindowState stateAtStart = wsNormal;
        bool minimisedAtStart = false;
        TWindowState stateAfterClick = wsNormal;
        // A timer's event, not a posted one: the icon's posted messages
        // are then taken by the message loop run inside it.
        QTimer::singleShot(10, [&] {
            // On a slow run the timer can come before the window system has
            // reported what the start did to the window; that report must
            // not land after the click.
            DeliverPostedMessages();
            afterStart = WindowState(form);
            stateAtStart = form->WindowState();
            minimisedAtStart = Application->Minimized();
            ClickIcon(icon);
            afterClick = WindowState(form);
            stateAfterClick = form->WindowState();
            Application->Terminate();
        });
        const testsupport::LoopDeadline deadline("the timer ending the loop");
        Application->Run();
        Form1 = nullptr;

        EXPECT_EQ(afterStart, c.afterStart);
        EXPECT_EQ(stateAtStart, c.windowState);
        EXPECT_EQ(minimisedAtStart, c.applicationMinimised);
        EXPECT_EQ(afterClick, Shown(0));
        EXPECT_EQ(stateAfterClick, c.windowState == wsMaximized ? wsMaximized : wsNormal);
    }
    unsetenv("VCL_SHOW_COMMAND");
    SetNotificationAreaAvailableForTesting(std::nullopt);
}

} // namespace

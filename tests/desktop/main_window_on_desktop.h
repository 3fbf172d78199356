// The program's main window on a private desktop: Xvfb with openbox as the
// window manager, the user's clicks and keys sent through the X server by
// xdotool. Each test runs in a process of its own (as CTest runs them), so
// the toolkit starts afresh with the environment the test sets.
#pragma once

#include "app/Unit1.h"
#include "tests/support/desktop_session.h"
#include "tests/support/message_loop.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include <memory>
#include <string>

class MainWindowOnADesktop : public ::testing::Test {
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
        Application->CreateForm(Form1);
        form = Form1;
    }

    // The toolkit lets go of the display before the display goes. A test
    // that ran the application's loop has freed the window already.
    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
        DoneApplication();
        desktop.reset();
    }

    // Shows the window as the program's start does and waits until the
    // window manager has made it the active window.
    void ShowActive()
    {
        form->Show();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return form->Widget()->isActiveWindow(); }, std::chrono::seconds(10)))
            << "the window was not activated";
    }

    // A click of mouse button `button` (1 left, 3 right) at `point` of `widget`.
    void Click(const QWidget* widget, QPoint point, int button = 1) const
    {
        const QPoint screen = widget->mapToGlobal(point);
        desktop->Run("xdotool mousemove " + std::to_string(screen.x()) + " " + std::to_string(screen.y()) + " click " +
                     std::to_string(button));
    }

    std::unique_ptr<DesktopSession> desktop;
    TForm1* form = nullptr;
};

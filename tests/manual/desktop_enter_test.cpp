// Enter in the manual engine box on a real desktop (Xvfb with openbox): the
// user clicks into the box, picks a row with the arrow key and presses
// Return or the keypad's Enter, all through the X server as xdotool sends
// them. The page of the row must arrive at the loopback server, which every
// host is routed to.
#include "app/ManualPages.h"
#include "app/Unit1.h"
#include "tests/support/desktop_session.h"
#include "tests/support/loopback_server.h"
#include "tests/support/message_loop.h"
#include "tests/support/proxy_route.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using testsupport::ProxyRoute;
using testsupport::Reply;
using testsupport::WaitUntil;

namespace {

class EnterOnADesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DesktopSession::ToolsInstalled())
            GTEST_SKIP() << "Xvfb, trayer, openbox, xdotool or xprop is not installed";
        desktop = std::make_unique<DesktopSession>(true);
        ASSERT_FALSE(desktop->Display().empty()) << "Xvfb or openbox did not start";
        desktop->UseInThisProcess();
        server = std::make_unique<LoopbackServer>();
        route = std::make_unique<ProxyRoute>(*server);
        server->SetReply(Reply::Ok("<html><head><link rel=\"icon\" href=\"data:,\"></head><body>page</body></html>"));
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
        Application->CreateForm(Form1);
        form = Form1;
        form->Show();
        ASSERT_TRUE(WaitUntil([&] { return form->Widget()->isActiveWindow(); }, 10s)) << "the window was not activated";
    }

    // The engine and the toolkit stop before their server and the display.
    void TearDown() override
    {
        delete form;
        Form1 = nullptr;
        DoneApplication();
        route.reset();
        server.reset();
        desktop.reset();
    }

    // Whether the server was asked for `target` within a while.
    bool Requested(const std::string& target) const
    {
        return WaitUntil(
            [&] {
                for (const auto& request : server->Requests())
                    if (request.target == target)
                        return true;
                return false;
            },
            20s);
    }

    std::unique_ptr<DesktopSession> desktop;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<ProxyRoute> route;
    TForm1* form = nullptr;
};

TEST_F(EnterOnADesktop, ReturnAndKeypadEnterInTheBoxOpenTheChosenRowsPage)
{
    auto* box = static_cast<QComboBox*>(form->ComboBox1->Widget());
    const QPoint field = box->lineEdit()->mapToGlobal(box->lineEdit()->rect().center());
    desktop->Run("xdotool mousemove " + std::to_string(field.x()) + " " + std::to_string(field.y()) + " click 1");
    ASSERT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == box; }, 10s)) << "the click gave the box no focus";

    form->ComboBox1->SetItemIndex(3);
    desktop->Run("xdotool key Down");
    ASSERT_TRUE(WaitUntil([&] { return form->ComboBox1->ItemIndex() == 4; }, 10s)) << "the arrow key chose no row";
    desktop->Run("xdotool key Return");
    EXPECT_TRUE(Requested(ManualPages[4])) << "Return opened no page";

    desktop->Run("xdotool key Down");
    ASSERT_TRUE(WaitUntil([&] { return form->ComboBox1->ItemIndex() == 5; }, 10s)) << "the arrow key chose no row";
    desktop->Run("xdotool key KP_Enter");
    EXPECT_TRUE(Requested(ManualPages[5])) << "the keypad's Enter opened no page";
}

}  // namespace

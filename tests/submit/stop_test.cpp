// What the user does while a transfer lets the message loop run: stop the
// batch, change the ticks, press a run button again.
#include "tests/submit/submit_fixture.h"

using namespace std::chrono_literals;
using testsupport::Reply;

namespace {

const String kStopQuestion = Cp936("确认终止当前网站发布吗？");
const String kAllDone = Cp936("恭喜您，网站信息已经全部提交完毕！");

// Host headers of every recorded request, in the order the server received them.
std::vector<std::string> Hosts(const testsupport::LoopbackServer& server)
{
    std::vector<std::string> hosts;
    for (const testsupport::RecordedRequest& request : server.Requests())
        hosts.push_back(request.Header("Host"));
    return hosts;
}

TEST_F(SubmitTest, StopDuringTheSecondEngineEndsTheBatchAfterIt)
{
    for (int row : {0, 1, 2, 4})
        form->CheckListBox1->SetChecked(row, true);
    // Engine 0 fails and is logged; the slow reply that follows keeps engine 1's transfer open
    // while the message loop runs.
    server.QueueReply(Reply().Reset());  // engine 0: a send failure, logged
    server.QueueReply(Reply::SlowDrip(std::string(9000, 'z'), 3000, 20ms));
    bool stopEnabledDuringTransfer = true;
    // At two requests the batch is inside engine 1's transfer; stop is pressed there and, with the
    // default yes, the stop button disables itself.
    WhenLoopRuns([&] { return server.RequestCount() == 2; },
                 [&] {
                     Press(form->SpeedButton5);
                     stopEnabledDuringTransfer = form->SpeedButton5->Enabled();
                 });
    Press(form->SpeedButton4);

    // Rows 2 and 4 are never sent: the stop takes effect only once the current engine is done.
    EXPECT_EQ(Hosts(server), (std::vector<std::string>{"www.yahoo.com.cn", "www.zjxwc.com"}));
    EXPECT_FALSE(stopEnabledDuringTransfer);
    EXPECT_TRUE(StopRequested);
    // The second engine finished as it would have without the stop.
    EXPECT_EQ(Status(), Cp936("成功发布: ") + Cp936("02飓风搜索[zjxwc.com]"));
    EXPECT_EQ(FileBytes("zjxwc.htm"), std::string(9000, 'z'));
    // Batch confirmation, stop confirmation and closing message, in that order.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[1].text, kStopQuestion);
    EXPECT_EQ(dialogs[1].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(dialogs[2].text, kAllDone);
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
    EXPECT_TRUE(form->SpeedButton4->Enabled());
    EXPECT_TRUE(form->SpeedButton5->Enabled());

    // The next batch starts afresh.
    Press(form->SpeedButton4);
    // The new batch sends all four ticked rows again, 2 + 4 = 6, and clears the stop flag.
    EXPECT_EQ(server.RequestCount(), 6u);
    EXPECT_FALSE(StopRequested);
}

TEST_F(SubmitTest, StopAnsweredNoLetsTheBatchGoOn)
{
    for (int row : {0, 1, 2})
        form->CheckListBox1->SetChecked(row, true);
    server.QueueReply(Reply::SlowDrip(std::string(9000, 'y'), 3000, 20ms));
    // Yes starts the batch and no declines the stop, so the stop button stays enabled and all
    // three rows are sent.
    answers = {mrYes, mrNo};
    bool stopEnabledAfterNo = false;
    WhenLoopRuns([&] { return server.RequestCount() == 1; },
                 [&] {
                     Press(form->SpeedButton5);
                     stopEnabledAfterNo = form->SpeedButton5->Enabled();
                 });
    Press(form->SpeedButton4);
    EXPECT_TRUE(stopEnabledAfterNo);
    EXPECT_FALSE(StopRequested);
    EXPECT_EQ(server.RequestCount(), 3u);
    EXPECT_EQ(dialogs.back().text, kAllDone);
}

TEST_F(SubmitTest, StopOutsideABatchDoesNothing)
{
    Press(form->SpeedButton5);
    EXPECT_TRUE(dialogs.empty());

    // Also during a single run.
    server.QueueReply(Reply::SlowDrip(std::string(9000, 'x'), 3000, 20ms));
    std::size_t dialogsDuringRun = 0;
    WhenLoopRuns([&] { return server.RequestCount() == 1; },
                 [&] {
                     Press(form->SpeedButton5);
                     dialogsDuringRun = dialogs.size();
                 });
    Press(form->SpeedButton3);
    // Stop pressed during a single run asks nothing, and the flag stays clear.
    EXPECT_EQ(dialogsDuringRun, 1u);  // the single run's confirmation only
    EXPECT_FALSE(StopRequested);
    EXPECT_TRUE(form->SpeedButton5->Enabled());
}

TEST_F(SubmitTest, TicksChangedDuringABatchDecideTheRowsNotYetReached)
{
    struct Case {
        const char* name;
        std::vector<int> ticked;
        int pressedDuringFirst;  // 1: tick all, 2: invert
        std::vector<std::string> hosts;
    };
    const std::vector<Case> cases = {
        {"tick all", {0}, 1,
         {"www.yahoo.com.cn", "www.zjxwc.com", "www.baidu.com", "www.google.com", "www.goyoyo.com",
          "search.fm365.com"}},
        {"invert", {0, 1, 3}, 2, {"www.yahoo.com.cn", "www.baidu.com", "www.goyoyo.com", "search.fm365.com"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server and route, so its request list holds only its own batch.
        testsupport::LoopbackServer caseServer;
        route.reset();
        route = std::make_unique<testsupport::ProxyRoute>(caseServer);
        for (int row = 0; row < 6; ++row)
            form->CheckListBox1->SetChecked(row, false);
        for (int row : c.ticked)
            form->CheckListBox1->SetChecked(row, true);
        form->CheckListBox1->SetItemIndex(4);
        caseServer.QueueReply(Reply::SlowDrip(std::string(9000, 'w'), 3000, 20ms));
        TSpeedButton* tickButton = c.pressedDuringFirst == 1 ? form->SpeedButton1 : form->SpeedButton2;
        WhenLoopRuns([&] { return caseServer.RequestCount() == 1; }, [&] { Press(tickButton); });
        Press(form->SpeedButton4);
        EXPECT_EQ(Hosts(caseServer), c.hosts);
        // Neither tick button moves the highlight.
        EXPECT_EQ(form->CheckListBox1->ItemIndex(), 4);
        // The route is released while this iteration's server still exists.
        route.reset();
    }
}

TEST_F(SubmitTest, AddressChangedDuringATransferReachesTheNextEngine)
{
    form->website->SetText("http://old.cn");
    for (int row : {0, 2})
        form->CheckListBox1->SetChecked(row, true);
    server.QueueReply(Reply::SlowDrip(std::string(9000, 'u'), 3000, 20ms));
    // The change is made during engine 0's transfer; engine 2 reads the address when its turn
    // comes, not when the batch starts.
    WhenLoopRuns([&] { return server.RequestCount() == 1; }, [&] { form->website->SetText("http://new.cn"); });
    Press(form->SpeedButton4);
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_NE(server.Requests()[0].body.find("&url=http://old.cn&"), std::string::npos);
    EXPECT_EQ(server.Requests()[1].body, "action=submit_url&url=http://new.cn");
}

TEST_F(SubmitTest, RunButtonPressedDuringARunDoesNothing)
{
    struct Case {
        const char* name;
        TSpeedButton* running;
        TSpeedButton* pressed;
    };
    const std::vector<Case> cases = {
        {"batch during single", form->SpeedButton3, form->SpeedButton4},
        {"single during batch", form->SpeedButton4, form->SpeedButton3},
    };
    form->CheckListBox1->SetChecked(0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server.RequestCount();
        dialogs.clear();
        server.QueueReply(Reply::SlowDrip(std::string(9000, 'v'), 3000, 20ms));
        String statusInsideTransfer;
        bool runningEnabledInside = true;
        bool pressedEnabledInside = false;
        // The other run's button is pressed during the first transfer of the running one.
        WhenLoopRuns([&] { return server.RequestCount() == before + 1; },
                     [&] {
                         // Each run disables only its own button.
                         runningEnabledInside = c.running->Enabled();
                         pressedEnabledInside = c.pressed->Enabled();
                         Press(c.pressed);
                         statusInsideTransfer = Status();
                     });
        Press(c.running);
        // The pressed button sent nothing, so the running one alone added a request.
        EXPECT_EQ(server.RequestCount(), before + 1);
        // No second confirmation, and the status line was not emptied.
        EXPECT_EQ(dialogs[0].type, TMsgDlgType::mtConfirmation);
        for (std::size_t i = 1; i < dialogs.size(); ++i)
            EXPECT_NE(dialogs[i].type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(statusInsideTransfer, Cp936("正在登陆: ") + Cp936("01雅虎中国[yahoo.com.cn]"));
        EXPECT_FALSE(runningEnabledInside);
        EXPECT_TRUE(pressedEnabledInside);
        // Both buttons are enabled again once the run ends.
        EXPECT_TRUE(c.pressed->Enabled());
        EXPECT_TRUE(c.running->Enabled());
    }
}

} // namespace

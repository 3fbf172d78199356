// One engine's submission: the status line, the reply file and the errors
// that leave the dispatcher.
#include "tests/submit/submit_fixture.h"

#include "platform/vcl/exceptions.h"
#include "tests/support/transfer_bounds_scope.h"

#include <fstream>

using namespace std::chrono_literals;
using testsupport::Reply;

namespace {

// Captions of list rows 2 and 3 as the list holds them; the tests pass them through Caption before
// comparing with the status panel.
const char kBaidu[] = "03百度在线[baidu.com]";
const char kGoogle[] = "04鸽子搜索[google.com]";

TEST_F(SubmitTest, SuccessfulPostShowsSuccessAndSavesTheReplyBytes)
{
    // The body is 6 + 10000 + 7 = 10013 bytes, so the file check below shows that the whole reply
    // is saved byte for byte, not just its start.
    const std::string reply = "<html>" + testsupport::PatternBytes(10000) + "</html>";
    server.QueueReply(Reply::Ok(reply));
    // Engine 2 posts and saves its reply to its .htm file in the current folder.
    Dispatch(2);
    EXPECT_EQ(Status(), Cp936("成功发布: ") + Caption(kBaidu));
    EXPECT_EQ(FileBytes("baidu.htm"), reply);
}

TEST_F(SubmitTest, SubmittingIsPaintedBeforeTheRequestGoesOut)
{
    ShowForm();
    // The recorder notes each repaint of the status line together with the server's request count
    // at that moment.
    StatusPaints recorder(form, server);
    server.QueueReply(Reply::Ok("reply"));
    Dispatch(2);
    ASSERT_FALSE(recorder.paints.empty());
    EXPECT_EQ(recorder.paints.front().status, Cp936("正在登陆: ") + Caption(kBaidu));
    // A first paint taken at zero requests shows the submitting text reached the screen before the
    // request was sent.
    EXPECT_EQ(recorder.paints.front().requests, 0u);
}

TEST_F(SubmitTest, SendFailureShowsFailedAndWritesNoReplyFile)
{
    // An earlier reply file is left in place, so the check below shows that a failed send neither
    // truncates nor replaces it.
    std::ofstream("baidu.htm") << "earlier";
    route.reset();
    // Every connection to this port is refused, so the POST fails without the server recording
    // anything.
    route = std::make_unique<testsupport::ProxyRoute>(testsupport::RefusedPort());
    Dispatch(2);
    EXPECT_EQ(Status(), Cp936("发布失败: ") + Caption(kBaidu));
    EXPECT_EQ(FileBytes("baidu.htm"), "earlier");
    // A failed send is reported only on the status line; the dispatcher opens no dialog of its
    // own.
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SubmitTest, BrokenReplyLeavesSubmittingAndNoFile)
{
    // The connection ends before the reply is complete: neither success nor failure is shown, no
    // file is created and nothing is logged.
    server.QueueReply(Reply::BrokenOff("<html>half", 5000));
    Dispatch(2);
    EXPECT_EQ(Status(), Cp936("正在登陆: ") + Caption(kBaidu));
    EXPECT_FALSE(std::filesystem::exists("baidu.htm"));
    EXPECT_EQ(form->log->Lines()->Count(), 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SubmitTest, GetAnsweredWithAnErrorStatusStillCountsAsSuccess)
{
    // Engine 3 sends a GET; the reply's status code is not checked, so a 404 page is saved to its
    // .txt file like any other body.
    server.QueueReply(Reply::Status(404, "no such page"));
    Dispatch(3);
    EXPECT_EQ(Status(), Cp936("成功发布: ") + Caption(kGoogle));
    EXPECT_EQ(FileBytes("google.txt"), "no such page");
}

TEST_F(SubmitTest, FailedGetIsDroppedSilently)
{
    route.reset();
    route = std::make_unique<testsupport::ProxyRoute>(testsupport::RefusedPort());
    // A GET that cannot connect throws nothing out of the dispatcher and leaves the submitting
    // text, unlike the failed POST above, whose status changes to the failure text.
    EXPECT_NO_THROW(Dispatch(3));
    EXPECT_EQ(Status(), Cp936("正在登陆: ") + Caption(kGoogle));
    EXPECT_EQ(form->log->Lines()->Count(), 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SubmitTest, GetOfAReplyWithoutEndIsDroppedLikeAFailedOne)
{
    // For this test the transfer is bounded at 64 * 1024 = 65536 bytes and 30 seconds, so a reply
    // with no end is cut off and treated like a failed GET.
    testsupport::TransferBoundsScope bounds(64 * 1024, 30s);
    std::ofstream("google.txt") << "earlier";
    server.QueueReply(Reply::Endless());
    EXPECT_NO_THROW(Dispatch(3));
    EXPECT_EQ(Status(), Cp936("正在登陆: ") + Caption(kGoogle));
    EXPECT_EQ(FileBytes("google.txt"), "earlier");
    EXPECT_EQ(form->log->Lines()->Count(), 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SubmitTest, ReplyFileThatCannotBeCreatedRaisesAfterSuccessIsShown)
{
    // A folder of that name cannot be replaced by a file, whoever runs the test.
    std::filesystem::create_directory("baidu.htm");
    try {
        Dispatch(2);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), String("Cannot create file"));
    }
    // Success is already on the status line when the exception leaves, so the status is set before
    // the reply file is opened.
    EXPECT_EQ(Status(), Cp936("成功发布: ") + Caption(kBaidu));
}

TEST_F(SubmitTest, EngineOutsideTheListChangesNothing)
{
    form->StatusBar1->Panels()->Items(0)->SetText("before");
    // Both values fall just outside rows 0 to 5, and each throws EListError before the status
    // line, the poster's items or the network are touched.
    for (int engine : {-1, 6}) {
        SCOPED_TRACE(engine);
        EXPECT_THROW(Dispatch(engine), EListError);
        EXPECT_EQ(Status(), String("before"));
        EXPECT_EQ(form->WebPost1->Items()->Count(), 1);  // the layout's field is still there
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

} // namespace

// The single and the batch run: confirmation, the failure log, the tab,
// the buttons, and a run that an exception ends.
#include "tests/submit/submit_fixture.h"
#include "tests/support/tick_box.h"

#include <QListWidget>
#include <QTest>

using namespace std::chrono_literals;
using testsupport::Reply;

namespace {

// The two questions differ in one word; the CR LF between the halves is part of the dialog text
// the tests expect.
const String kSingleQuestion = Cp936("确认开始发布网站信息吗？发布垃圾、虚假、非") + "\r\n" +
                               Cp936("法内容是极不道德的，并且可能会受到法律制裁！");
const String kBatchQuestion = Cp936("确认开始登陆网站信息吗？发布垃圾、虚假、非") + "\r\n" +
                              Cp936("法内容是极不道德的，并且可能会受到法律制裁！");
const String kAllDone = Cp936("恭喜您，网站信息已经全部提交完毕！");
const String kChooseEngine = Cp936("请先选择一个搜索引擎站点");

class RunsTest : public SubmitTest {
protected:
    // Every run must hand all six buttons back, including after an exception or a declined
    // confirmation.
    bool AllButtonsEnabled() const
    {
        for (TSpeedButton* button : {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->SpeedButton4,
                                     form->SpeedButton5, form->SpeedButton6})
            if (!button->Enabled())
                return false;
        return true;
    }

    // A send that fails: the connection is reset before any reply.
    static Reply ResetReply() { return Reply().Reset(); }
};

TEST_F(RunsTest, ConfirmationsAskWithTheLineBreakInsideTheWord)
{
    // Each confirmation takes the next queued answer, so both runs are declined and only the two
    // questions are recorded.
    answers = {mrNo, mrNo};
    Press(form->SpeedButton3);
    Press(form->SpeedButton4);
    ASSERT_EQ(dialogs.size(), 2u);
    const String questions[] = {kSingleQuestion, kBatchQuestion};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dialogs[i].kind, TDialogRecord::Kind::MessageDlg);
        EXPECT_EQ(dialogs[i].type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(dialogs[i].text, questions[i]);
    }
}

TEST_F(RunsTest, AnswerOtherThanYesChangesNothingButTheStatusLine)
{
    for (TSpeedButton* button : {form->SpeedButton3, form->SpeedButton4}) {
        for (int answer : {int(mrNo), int(mrCancel)}) {
            form->StatusBar1->Panels()->Items(0)->SetText("earlier");
            form->log->SetText("old entry");
            // Set beforehand to show that a declined run leaves the stop flag as it was.
            StopRequested = true;
            answers = {answer};
            Press(button);
            // Even a declined run empties the status line, so it is cleared before the question is
            // asked.
            EXPECT_EQ(Status(), String());
            EXPECT_EQ(form->log->Text(), String("old entry"));
            EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
            EXPECT_TRUE(AllButtonsEnabled());
            EXPECT_TRUE(StopRequested);
        }
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RunsTest, SingleRunSubmitsTheHighlightedRowTickedOrNot)
{
    // Only row 0 is ticked but row 2 is highlighted; the single run follows the highlight and
    // ignores the ticks.
    form->CheckListBox1->SetChecked(0, true);
    form->CheckListBox1->SetItemIndex(2);
    Press(form->SpeedButton3);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Host"), "www.baidu.com");
    EXPECT_EQ(Status(), Cp936("成功发布: ") + Caption("03百度在线[baidu.com]"));
    EXPECT_EQ(dialogs.size(), 1u);  // the confirmation only: no closing message
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    EXPECT_TRUE(AllButtonsEnabled());
}

// The user ticks row 05 with the mouse and presses the single button: the
// press on the tick box made that row the highlighted one.
TEST_F(RunsTest, SingleRunSubmitsTheRowWhoseTickBoxWasClicked)
{
    ShowForm();
    auto* list = static_cast<QListWidget*>(form->CheckListBox1->Widget());
    // The click lands on row 4's tick box, which both ticks the row and highlights it, so the
    // single run goes to engine 4.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, testsupport::TickBoxCentre(*list, 4));
    ASSERT_TRUE(form->CheckListBox1->Checked(4));
    Press(form->SpeedButton3);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Host"), "www.goyoyo.com");
}

TEST_F(RunsTest, ConfirmedRunPaintsTheEmptiedStatusLineBeforeItSends)
{
    form->CheckListBox1->SetItemIndex(2);
    form->CheckListBox1->SetChecked(2, true);
    for (TSpeedButton* button : {form->SpeedButton3, form->SpeedButton4}) {
        // Shown again for each button so that repaints can be recorded.
        ShowForm();
        form->StatusBar1->Panels()->Items(0)->SetText("earlier");
        const std::size_t before = server.RequestCount();
        StatusPaints recorder(form, server);
        Press(button);
        ASSERT_FALSE(recorder.paints.empty());
        // The first repaint shows an empty status line at the request count from before the press,
        // so the line is emptied and painted before anything is sent.
        EXPECT_EQ(recorder.paints.front().status, String());
        EXPECT_EQ(recorder.paints.front().requests, before);
    }
}

TEST_F(RunsTest, SingleRunWithoutAHighlightedRowAsksToChooseOne)
{
    form->log->SetText("old entry");
    form->CheckListBox1->SetItemIndex(-1);
    Press(form->SpeedButton3);
    // The first dialog is the confirmation, answered yes by default; the prompt to choose comes
    // after it, and the log is left untouched.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].kind, TDialogRecord::Kind::ShowMessage);
    EXPECT_EQ(dialogs[1].text, kChooseEngine);
    EXPECT_EQ(form->log->Text(), String("old entry"));
    EXPECT_TRUE(AllButtonsEnabled());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RunsTest, BatchWithNothingTickedEndsWithTheClosingMessage)
{
    // With nothing ticked the batch sends nothing yet still ends with the closing message.
    Press(form->SpeedButton4);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].kind, TDialogRecord::Kind::ShowMessage);
    EXPECT_EQ(dialogs[1].text, kAllDone);
    EXPECT_EQ(Status(), String());
    EXPECT_EQ(form->log->Lines()->Count(), 0);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(AllButtonsEnabled());
}

TEST_F(RunsTest, SendFailureIsLoggedWithItsTextUnchangedAndTheLogTabShown)
{
    for (TSpeedButton* button : {form->SpeedButton3, form->SpeedButton4}) {
        form->PageControl1->SetActivePageIndex(0);
        form->CheckListBox1->SetItemIndex(1);
        form->CheckListBox1->SetChecked(1, true);
        // The server resets the connection before replying, which gives a send failure with the
        // library's message.
        server.QueueReply(ResetReply());
        Press(button);
        const String caption = Caption("02飓风搜索[zjxwc.com]");
        EXPECT_EQ(Status(), Cp936("发布失败: ") + caption);
        // One entry: the caption, ": " and the library's text, its line end kept.
        EXPECT_EQ(form->log->Text(), caption + ": " + Cp936("与服务器的连接被重置。\r\n") + "\r\n");
        // A logged failure switches to the log tab, page 1.
        EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
        EXPECT_TRUE(AllButtonsEnabled());
    }
}

TEST_F(RunsTest, RunWithoutFailureEmptiesThePreviousLogAndKeepsTheTab)
{
    struct Case {
        const char* run;
        TSpeedButton* button;
        std::size_t requests;  // the highlighted row alone, or both ticked rows
        std::size_t dialogs;   // the confirmation, and the batch's closing message
    };
    const Case cases[] = {
        {"single", form->SpeedButton3, 1, 1},
        {"batch", form->SpeedButton4, 2, 2},
    };
    // Rows 0 and 5 are ticked and row 5 is highlighted: the single run sends row 5 alone and the
    // batch sends 0 then 5, so both end on row 5's success.
    form->CheckListBox1->SetChecked(0, true);
    form->CheckListBox1->SetChecked(5, true);
    form->CheckListBox1->SetItemIndex(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        form->log->SetText("entry of the last run");
        dialogs.clear();
        const std::size_t before = server.RequestCount();
        Press(c.button);
        EXPECT_EQ(server.RequestCount() - before, c.requests);
        EXPECT_EQ(form->log->Text(), String());
        EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
        EXPECT_EQ(Status(), Cp936("成功发布: ") + Caption("06联想搜索[fm365.com]"));
        ASSERT_EQ(dialogs.size(), c.dialogs);
        if (c.dialogs > 1) {
            EXPECT_EQ(dialogs.back().text, kAllDone);
        }
        EXPECT_TRUE(AllButtonsEnabled());
    }
}

TEST_F(RunsTest, BatchGoesOnAfterAFailedGetAndAFailedSend)
{
    for (int row : {1, 2, 3, 4})
        form->CheckListBox1->SetChecked(row, true);
    // Replies are taken in order, one per ticked row, so each is matched to the engine in the
    // comment beside it.
    server.QueueReply(ResetReply());                // engine 1
    server.QueueReply(Reply::Ok("baidu"));          // engine 2
    server.QueueReply(Reply::BrokenOff("x", 100));  // engine 3, the GET
    server.QueueReply(Reply::Ok("goyoyo"));         // engine 4
    Press(form->SpeedButton4);
    // All four rows are tried; the reset POST is logged, while the broken GET is dropped without a
    // log entry.
    EXPECT_EQ(server.RequestCount(), 4u);
    EXPECT_EQ(form->log->Lines()->Count(), 2);  // one entry, its text ending in a line break
    EXPECT_EQ(FileBytes("baidu.htm"), "baidu");
    EXPECT_EQ(FileBytes("goyoyo.htm"), "goyoyo");
    EXPECT_EQ(dialogs.back().text, kAllDone);
    // The tab changes because engine 1's failure was logged.
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
}

TEST_F(RunsTest, ReplyFileThatCannotBeCreatedEndsTheBatchButGivesTheButtonsBack)
{
    // A folder under that name stops engine 1's reply file from being created, which throws after
    // its request.
    std::filesystem::create_directory("zjxwc.htm");
    for (int row : {1, 2})
        form->CheckListBox1->SetChecked(row, true);
    Press(form->SpeedButton4);
    // The exception ends the batch, so row 2 is never sent.
    EXPECT_EQ(server.RequestCount(), 1u);
    ASSERT_EQ(dialogs.size(), 2u);
    // The exception reaches the application's error dialog rather than the log.
    EXPECT_EQ(dialogs[1].kind, TDialogRecord::Kind::ApplicationError);
    EXPECT_EQ(dialogs[1].text, String("Cannot create file."));
    EXPECT_EQ(Status(), Cp936("成功发布: ") + Caption("02飓风搜索[zjxwc.com]"));
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 0);
    EXPECT_TRUE(AllButtonsEnabled());

    // The run is over: the stop button is idle again and a new run starts.
    Press(form->SpeedButton5);
    // No stop question appears, so the batch no longer counts as running.
    EXPECT_EQ(dialogs.size(), 2u);
    std::filesystem::remove("zjxwc.htm");
    Press(form->SpeedButton4);
    // 1 earlier request plus rows 1 and 2 of the new batch gives 3.
    EXPECT_EQ(server.RequestCount(), 3u);
    EXPECT_EQ(dialogs.back().text, kAllDone);
}

TEST_F(RunsTest, ReplyFileThatCannotBeCreatedEndsTheSingleRunButGivesItsButtonBack)
{
    // With nothing set up, the single run goes to row 0, whose reply file name is now a folder.
    std::filesystem::create_directory("yahoo.htm");
    Press(form->SpeedButton3);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].kind, TDialogRecord::Kind::ApplicationError);
    EXPECT_TRUE(AllButtonsEnabled());
    std::filesystem::remove("yahoo.htm");
    Press(form->SpeedButton3);
    // The second single run sends again, so the failed run did not leave its button or state
    // blocked.
    EXPECT_EQ(server.RequestCount(), 2u);
}

} // namespace

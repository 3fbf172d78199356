/*
 * Checks the application object's event loop and error handling with the GuiTest fixture, whose
 * dialogs list records each box the code would show. An exception from a handler becomes one error
 * box, with a full stop added by a rule that the parameter cases pin down, and the loop keeps
 * running afterwards. The tests drive quit requests, a failing close handler, minimise and
 * restore, ShowWindow on the taskbar entry and the launcher's show command through
 * Application->Run or ProcessMessages. A LoopDeadline guards every Run that has to end by itself.
 */
#include "gui_fixture.h"

#include "platform/vcl/buttons.h"
#include "platform/win/notification_area.h"
#include "platform/win/user.h"
#include "tests/support/loop_deadline.h"
#include "tests/support/visibility_changes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

// One parameter: the exception's message and the text the error box must show for it.
struct FullStopCase {
    const char* message;
    const char* shown;
};

class FullStopRule : public GuiTest, public ::testing::WithParamInterface<FullStopCase> {};

TEST_P(FullStopRule, ErrorBoxAddsAFullStopOnlyAfterCharactersAboveIt)
{
    try {
        // Thrown and caught so that HandleException is called inside a catch block, with the
        // exception current.
        throw Exception(Cp936(GetParam().message));
    } catch (...) {
        Application->HandleException(Application);
    }
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, TDialogRecord::Kind::ApplicationError);
    EXPECT_EQ(dialogs[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(dialogs[0].caption, String("Tavimor V1.5"));
    EXPECT_EQ(dialogs[0].text, Cp936(GetParam().shown));
    EXPECT_EQ(dialogs[0].buttons, std::vector<String>{Cp936("确定")});
}

// The cases fix where the rule stops: a last character such as 'e', '/' or a Chinese one gets a
// stop, while '.', '!', ')' and '-' get none, and an empty message stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, FullStopRule,
                         ::testing::Values(FullStopCase{"Cannot create file", "Cannot create file."},
                                           FullStopCase{"done.", "done."}, FullStopCase{"stop!", "stop!"},
                                           FullStopCase{"(see above)", "(see above)"},
                                           FullStopCase{"'7 ' is not a valid integer value", "'7 ' is not a valid integer value."},
                                           FullStopCase{"a-", "a-"}, FullStopCase{"a/", "a/."},
                                           FullStopCase{"无法创建文件", "无法创建文件."}, FullStopCase{"", ""}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

using ApplicationTest = GuiTest;

TEST_F(ApplicationTest, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn)
{
    struct Target : TObject {
        int calls = 0;
        void Fail(TObject*)
        {
            ++calls;
            throw Exception("Stream write error");
        }
    } target;
    TBitBtn button(nullptr);
    button.OnClick = TNotifyEvent(&target, &Target::Fail);
    auto* widget = static_cast<QAbstractButton*>(button.Widget());

    // A second click right after the first shows that the failure leaves the handler wired for the
    // next click.
    widget->click();
    widget->click();
    bool later = false;
    // Queued before ProcessMessages, so its flag proves that events after the failing clicks are
    // still delivered.
    QTimer::singleShot(0, [&] { later = true; });
    Application->ProcessMessages();

    EXPECT_EQ(target.calls, 2);
    ASSERT_EQ(dialogs.size(), 2u);
    // The handler threw "Stream write error"; the box adds the full stop.
    EXPECT_EQ(dialogs[1].text, String("Stream write error."));
    EXPECT_TRUE(later);
}

TEST_F(ApplicationTest, AQuitRequestPostedBeforeTheLoopEndsItOnceItRuns)
{
    TForm* form = nullptr;
    Application->CreateForm(form);
    // Terminate before Run only posts the request, so Terminated stays false until the loop takes
    // it.
    Application->Terminate();
    EXPECT_FALSE(Application->Terminated());  // nothing ends before the loop takes it

    // Fails the test instead of hanging if Run never ends.
    const testsupport::LoopDeadline deadline("the quit request ending the loop");
    Application->Run();

    EXPECT_EQ(Application->ComponentCount(), 0);  // the forms are freed at the end
}

TEST_F(ApplicationTest, ClosingTheMainFormEndsTheLoopUnlessOnCloseFails)
{
    struct Handlers : TObject {
        int closes = 0;
        void FormClose(TObject*, TCloseAction& action)
        {
            ++closes;
            // The close action the handler receives starts as caHide.
            EXPECT_EQ(action, caHide);
            if (closes == 1)
                throw EFCreateError("postinfo.ini");
        }
    } handlers;
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->OnClose = TCloseEvent(&handlers, &Handlers::FormClose);
    QWidget* window = form->Widget();

    bool stillShownAfterFailure = false;
    QTimer::singleShot(0, [&] {
        window->close();  // OnClose fails: the window stays
        stillShownAfterFailure = window->isVisible();
        // Queued from inside the first close, so the second close comes on a later turn of the
        // loop, after the failure has been handled.
        QTimer::singleShot(0, [&] { window->close(); });
    });
    const testsupport::LoopDeadline deadline("the second close ending the loop");
    Application->Run();

    EXPECT_EQ(handlers.closes, 2);
    EXPECT_TRUE(stillShownAfterFailure);
    ASSERT_EQ(dialogs.size(), 1u);
    // The message is built from the file name given to EFCreateError, with the full stop added.
    EXPECT_EQ(dialogs[0].text, String("Cannot create file postinfo.ini."));
}

TEST_F(ApplicationTest, MinimiseEventComesOnlyWhenNotMinimisedAlready)
{
    struct Counter : TObject {
        int count = 0;
        // Read inside the event, to show that the minimised state is already set when the event
        // fires.
        bool minimisedAtCall = false;
        void Minimised(TObject*)
        {
            ++count;
            minimisedAtCall = Application->Minimized();
        }
    } counter;
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    Application->OnMinimize = TNotifyEvent(&counter, &Counter::Minimised);

    Application->Minimize();
    // The second call finds the application minimised already and raises no event.
    Application->Minimize();
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(counter.minimisedAtCall);
    EXPECT_EQ(form->WindowState(), wsMinimized);

    Application->Restore();
    EXPECT_FALSE(Application->Minimized());
    EXPECT_EQ(form->WindowState(), wsNormal);
    Application->Restore();  // not minimised: nothing

    // The window manager's minimise raises it too, once the change is through.
    form->Widget()->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(counter.count, 1);
    // The state change made on the widget reaches the event only once the queued messages are
    // processed.
    Application->ProcessMessages();
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(Application->Minimized());
    // The handler points at a local object, so it is cleared before that object is destroyed.
    Application->OnMinimize = TNotifyEvent();
}

// The taskbar entry goes with the main form's window when the form is hidden;
// hiding the entry alone never re-creates or maps the shown window again,
// which would move it and lose its state.
TEST_F(ApplicationTest, ShowWindowOnTheApplicationHandleLeavesTheShownWindowAlone)
{
    // Forces the notification area to count as present for this test.
    SetNotificationAreaAvailableForTesting(true);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    QWidget* window = form->Widget();
    const WId native = window->winId();
    testsupport::VisibilityChanges changes(window);

    // ShowWindow returns whether the window was visible before the call: TRUE for the first hide,
    // FALSE for the repeated hide and for the show that follows it.
    EXPECT_EQ(ShowWindow(Application->Handle(), SW_HIDE), TRUE);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ShowWindow(Application->Handle(), SW_HIDE), FALSE);
    EXPECT_EQ(ShowWindow(Application->Handle(), SW_SHOW), FALSE);
    // An unchanged native id shows the window was not re-created.
    EXPECT_EQ(window->winId(), native);
    EXPECT_EQ(changes.shows + changes.hides, 0) << "the window was hidden or shown again";

    // Unlike the application handle, the form's own handle does hide the window.
    EXPECT_EQ(ShowWindow(form->Handle(), SW_HIDE), TRUE);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ShowWindow(0x7fff, SW_SHOW), FALSE);
    // Clears the override set at the start.
    SetNotificationAreaAvailableForTesting(std::nullopt);
}

} // namespace

namespace {

// The launcher's show command: 7 minimises the application at once instead
// of showing the main form (the minimise event hides it), 3 maximises it.
class ShowCommandTest : public GuiTest {
protected:
    // The variable and the event outlive a single test, and the event can point at a test's local
    // hook object.
    void TearDown() override
    {
        unsetenv("VCL_SHOW_COMMAND");
        Application->OnMinimize = TNotifyEvent();
        GuiTest::TearDown();
    }
};

TEST_F(ShowCommandTest, SevenStartsMinimisedThroughTheMinimiseEvent)
{
    // Set before Initialize and CreateForm run.
    setenv("VCL_SHOW_COMMAND", "7", 1);
    Application->Initialize();
    struct Hook : TObject {
        TForm* form = nullptr;
        int calls = 0;
        void Minimised(TObject*)
        {
            ++calls;
            // Hides the form and ends the loop, so Run returns after the one minimise.
            form->Hide();
            Application->Terminate();
        }
    } hook;
    Application->CreateForm(hook.form);
    Application->OnMinimize = TNotifyEvent(&hook, &Hook::Minimised);
    QWidget* window = hook.form->Widget();
    // Starts true, so a timer that never fires fails the check below.
    bool shownInLoop = true;
    QTimer::singleShot(0, [&] { shownInLoop = window->isVisible(); });
    const testsupport::LoopDeadline deadline("the minimise event ending the loop");
    Application->Run();
    EXPECT_EQ(hook.calls, 1);
    EXPECT_FALSE(shownInLoop);
}

TEST_F(ShowCommandTest, ThreeStartsMaximised)
{
    setenv("VCL_SHOW_COMMAND", "3", 1);
    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    TWindowState state = wsNormal;
    bool visible = false;
    // Reads the state on the loop's first turn, then ends the loop.
    QTimer::singleShot(0, [&] {
        state = form->WindowState();
        visible = form->Widget()->isVisible();
        Application->Terminate();
    });
    const testsupport::LoopDeadline deadline("the timer ending the loop");
    Application->Run();
    EXPECT_EQ(state, wsMaximized);
    EXPECT_TRUE(visible);
}

} // namespace

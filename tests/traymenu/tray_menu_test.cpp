// The tray menu and the minimise to the tray: the two states of the main
// window (shown, in the tray) through every way in and out, and the menu's
// greyed items, on a desktop with a tray and on one without.
#include "tests/traymenu/tray_window.h"

#include "platform/vcl/dialogs.h"
#include "platform/win/notification_area.h"
#include "platform/win/user.h"
#include "tests/support/fake_opener.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>

using namespace traymenu;

namespace {

// Each test gets a new form, shown, while a tray is reported and every dialog is noted instead of
// shown.
class TrayMenu : public ::testing::Test {
protected:
    // Runs once for the suite; each test makes and deletes its own form.
    static void SetUpTestSuite()
    {
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
    }

    void SetUp() override
    {
        // Offscreen has no tray; these tests stand for a desktop with one.
        SetNotificationAreaAvailableForTesting(true);
        // Every dialog is noted and answered mrOk, so no test waits on a modal box; TearDown fails
        // the test if any was noted.
        SetDialogResponder([this](const TDialogRecord& record) {
            dialogs.push_back(record);
            return mrOk;
        });
        Application->CreateForm(Form1);
        form = Form1;
        form->Show();  // as the message loop's start shows it
        // Handles the messages the show posted, so each test starts from the state they leave.
        DeliverPostedMessages();
    }

    void TearDown() override
    {
        // The minimise handler is cleared before the restore and the delete, so neither runs
        // through a handler this test's form left behind.
        Application->OnMinimize = TNotifyEvent();
        // Shows and restores the application, so the next test's form does not start from a
        // minimised or hidden application.
        ShowWindow(Application->Handle(), SW_SHOW);
        Application->Restore();
        delete form;
        Form1 = nullptr;
        SetDialogResponder({});
        // std::nullopt ends the override set in SetUp.
        SetNotificationAreaAvailableForTesting(std::nullopt);
        // Checked last, so a dialog raised during the cleanup also counts.
        EXPECT_TRUE(dialogs.empty()) << "no handler shows a message";
    }

    IconCalls icon;  // made before the form, so the icon's first add is seen
    TForm1* form = nullptr;
    std::vector<TDialogRecord> dialogs;
};

TEST_F(TrayMenu, AtStartTheIconStandsAndTheMenuGreysOnlyShow)
{
    // The first call must be an accepted add that carries an icon.
    ASSERT_FALSE(icon.calls.empty());
    const TNotifyIconCall& add = icon.calls.front();
    EXPECT_EQ(add.message, NIM_ADD);
    EXPECT_TRUE(add.result);
    EXPECT_TRUE(add.data.uFlags & NIF_ICON);
    EXPECT_NE(add.data.hIcon, 0u) << "the program's icon";
    // The hint follows the add, as the layout reads it.
    std::string tip;
    // The last accepted call that carries a tip wins, so a later change of the hint overrides the
    // first.
    for (const TNotifyIconCall& call : icon.calls)
        if (call.result && (call.data.uFlags & NIF_TIP))
            tip = call.data.szTip;
    EXPECT_EQ(tip, "Tavimor V1.2");
    EXPECT_EQ(form->tibTaskbarIcon1->PopupMenu(), form->PopupMenu1);

    EXPECT_EQ(WindowState(form), Shown(0));
    // The greyed string has one mark per item, X where greyed; right after start, only the first
    // item, Show, is greyed.
    EXPECT_EQ(ChooseFromMenu(form, icon, 'M'), "X----");
    EXPECT_EQ(WindowState(form), Shown(0)) << "a greyed item chooses nothing";
}

enum class Start { Shown, InTrayByMenu, InTrayByMinimise };
// Gives the names of the MakerPages instances.
std::string StartName(Start start)
{
    switch (start) {
    case Start::Shown: return "Shown";
    case Start::InTrayByMenu: return "InTrayByMenu";
    case Start::InTrayByMinimise: return "InTrayByMinimise";
    }
    // Reached only for a value outside the enum.
    return {};
}

enum class Event { MinimiseButton, IconClick, IconDoubleClick, MenuShow, MenuHide, MenuAbout };

// One row of the table: `tab` is the page index the window must show at the end, `endsInTray`
// picks InTray or Shown, and `applicationMinimised` is the expected Application->Minimized().
struct Transition {
    const char* name;
    Start start;
    Event event;
    bool endsInTray;
    int tab;
    bool applicationMinimised;
};

// Lets gtest print a row by its name in failure messages.
void PrintTo(const Transition& transition, std::ostream* out)
{
    *out << transition.name;
}

class TrayTransitions : public TrayMenu, public ::testing::WithParamInterface<Transition> {
protected:
    void Enter(Start start)
    {
        if (start == Start::InTrayByMenu)
            ChooseFromMenu(form, icon, 'N');
        else if (start == Start::InTrayByMinimise)
            PressMinimiseButton(form);
        // Both ways in must reach the tray before the event is tried.
        if (start != Start::Shown) {
            ASSERT_EQ(WindowState(form), InTray(0));
        }
    }

    // The menu's greyed items while it was open, when the event opened it.
    std::string Happen(Event event)
    {
        // Only the menu events return a greyed string; the others return empty, and the test then
        // skips that check.
        switch (event) {
        case Event::MinimiseButton: PressMinimiseButton(form); return {};
        case Event::IconClick: ClickIcon(icon); return {};
        case Event::IconDoubleClick: ClickIcon(icon, TNotifyIconClick::DoubleClick); return {};
        case Event::MenuShow: return ChooseFromMenu(form, icon, 'M');
        case Event::MenuHide: return ChooseFromMenu(form, icon, 'N');
        case Event::MenuAbout: return ChooseFromMenu(form, icon, 'A');
        }
        return {};
    }
};

TEST_P(TrayTransitions, EndsInTheStateOfTheTable)
{
    const Transition& t = GetParam();
    Enter(t.start);
    const std::string greyed = Happen(t.event);
    if (!greyed.empty()) {
        // A shown window greys Show, and one in the tray greys Hide.
        EXPECT_EQ(greyed, t.start == Start::Shown ? "X----" : "-X---");
    }
    // For example, About from the tray ends as Shown(2): the window comes back on page 2.
    EXPECT_EQ(WindowState(form), t.endsInTray ? InTray(t.tab) : Shown(t.tab));
    EXPECT_EQ(Application->Minimized(), t.applicationMinimised);
}

// The minimise button leaves the application minimised while the Hide item does not, and after the
// icon or a menu item brings the window back, the application is never minimised.
INSTANTIATE_TEST_SUITE_P(
    Table, TrayTransitions,
    ::testing::Values(
        Transition{"MinimiseHidesToTheTray", Start::Shown, Event::MinimiseButton, true, 0, true},
        Transition{"HideItemHidesWithoutMinimising", Start::Shown, Event::MenuHide, true, 0, false},
        Transition{"IconClickBringsBackFromTheMenusHide", Start::InTrayByMenu, Event::IconClick, false, 0, false},
        Transition{"IconClickRestoresAfterMinimise", Start::InTrayByMinimise, Event::IconClick, false, 0, false},
        Transition{"ShowItemAfterHideItem", Start::InTrayByMenu, Event::MenuShow, false, 0, false},
        Transition{"ShowItemAfterMinimise", Start::InTrayByMinimise, Event::MenuShow, false, 0, false},
        Transition{"AboutFromTheTrayShowsThenGuide", Start::InTrayByMenu, Event::MenuAbout, false, 2, false},
        Transition{"AboutAfterMinimiseRestores", Start::InTrayByMinimise, Event::MenuAbout, false, 2, false},
        Transition{"IconClickWhileShownChangesNothing", Start::Shown, Event::IconClick, false, 0, false},
        Transition{"AboutWhileShownOnlySelectsTheGuide", Start::Shown, Event::MenuAbout, false, 2, false},
        Transition{"DoubleClickShowsAHiddenWindow", Start::InTrayByMenu, Event::IconDoubleClick, false, 0, false},
        Transition{"GreyedHideInTheTrayChoosesNothing", Start::InTrayByMenu, Event::MenuHide, true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Showing a window that is shown already changes nothing: the window the
// user works in stays in front.
TEST_F(TrayMenu, IconClickWhileShownLeavesTheActiveWindowAlone)
{
    // A second top-level window is made active, so the test sees whether the icon click takes it
    // away.
    QWidget other;
    other.show();
    other.activateWindow();
    DeliverPostedMessages();
    ASSERT_EQ(QApplication::activeWindow(), &other);

    ClickIcon(icon);
    EXPECT_EQ(WindowState(form), Shown(0));
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

TEST_F(TrayMenu, HideAndShowKeepPlaceSizeAndTab)
{
    // A page and bounds other than the defaults, so a window rebuilt with its defaults would be
    // caught.
    form->PageControl1->SetActivePageIndex(1);
    form->SetBounds(40, 30, 700, 500);
    DeliverPostedMessages();
    // Taken after the posted messages are handled, so it holds the settled bounds.
    const QRect before = form->Widget()->geometry();

    ChooseFromMenu(form, icon, 'N');
    ASSERT_EQ(WindowState(form), InTray(1));
    ChooseFromMenu(form, icon, 'M');
    EXPECT_EQ(WindowState(form), Shown(1));
    EXPECT_EQ(form->Widget()->geometry(), before);
}

TEST_F(TrayMenu, MaximisedWindowComesBackMaximisedAndTheHookStaysBound)
{
    form->SetWindowState(wsMaximized);
    DeliverPostedMessages();
    // The second round checks that minimising still goes to the tray after a first restore.
    for (int round = 0; round < 2; ++round) {
        PressMinimiseButton(form);
        ASSERT_EQ(WindowState(form), InTray(0)) << "round " << round;
        ClickIcon(icon);
        ASSERT_EQ(WindowState(form), Shown(0)) << "round " << round;
        EXPECT_EQ(form->WindowState(), wsMaximized) << "round " << round;
    }
}

// The maker's pages open with the desktop's opener, which a fake that notes
// its arguments stands in for; the window stays as it was.
class MakerPages : public TrayMenu, public ::testing::WithParamInterface<Start> {
protected:
    std::string Opened() { return opener_.Opened(); }

    // Declared before the opener because members are made in order of declaration and the opener
    // needs this folder's path.
    const testsupport::UniqueFolder scratch_{"velnort-traymenu"};
    testsupport::FakeOpener opener_{scratch_.Path()};
};

TEST_P(MakerPages, FeedbackAndHomePageLeaveTheWindowAlone)
{
    if (GetParam() == Start::InTrayByMenu)
        ChooseFromMenu(form, icon, 'N');
    else if (GetParam() == Start::InTrayByMinimise)
        PressMinimiseButton(form);
    const std::string before = WindowState(form);
    const bool minimised = Application->Minimized();

    // Opened() returns the arguments the fake noted, one line each.
    ChooseFromMenu(form, icon, 'F');
    EXPECT_EQ(Opened(), "mailto:feedback@example.com\n");
    EXPECT_EQ(WindowState(form), before);

    ChooseFromMenu(form, icon, 'V');
    EXPECT_EQ(Opened(), "http://www.example.com/\n");
    EXPECT_EQ(WindowState(form), before);
    // Opening a page must not change whether the application is minimised.
    EXPECT_EQ(Application->Minimized(), minimised);
}

INSTANTIATE_TEST_SUITE_P(States, MakerPages,
                         ::testing::Values(Start::Shown, Start::InTrayByMenu, Start::InTrayByMinimise),
                         [](const auto& info) { return StartName(info.param); });

// Without a tray the icon cannot be seen, so the window must stay reachable:
// what would hide it to the tray leaves it minimised in the taskbar.
class WithoutATray : public TrayMenu {
protected:
    void SetUp() override
    {
        TrayMenu::SetUp();
        // The base SetUp has already made and shown the form with a tray reported; only then is
        // the tray taken away.
        SetNotificationAreaAvailableForTesting(false);
    }
};

TEST_F(WithoutATray, MinimiseAndHideItemLeaveTheWindowInTheTaskbar)
{
    PressMinimiseButton(form);
    EXPECT_EQ(WindowState(form), MinimisedInTaskbar(0));
    // Even without a tray, the icon's click still brings the window back.
    ClickIcon(icon);
    EXPECT_EQ(WindowState(form), Shown(0));

    ChooseFromMenu(form, icon, 'N');
    EXPECT_EQ(WindowState(form), MinimisedInTaskbar(0));
    ChooseFromMenu(form, icon, 'A');
    // About also brings the window back, on page 2.
    EXPECT_EQ(WindowState(form), Shown(2));
    EXPECT_FALSE(Application->Minimized());
}

TEST_F(WithoutATray, TheTaskbarBringsTheWindowBackAndMinimisingAgainKeepsIt)
{
    PressMinimiseButton(form);
    ASSERT_EQ(WindowState(form), MinimisedInTaskbar(0));
    // The user's click on the taskbar entry.
    QWidget* window = form->Widget();
    // Clearing only the minimised flag keeps the window's other state flags, as the taskbar's
    // restore does.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    DeliverPostedMessages();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    PressMinimiseButton(form);
    EXPECT_EQ(WindowState(form), MinimisedInTaskbar(0));
}

} // namespace

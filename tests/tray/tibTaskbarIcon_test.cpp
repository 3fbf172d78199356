// The tray icon component: its window procedure driven by the shell's real
// callback messages, and the shell calls its properties make.
#include "components/tray/tibTaskbarIcon.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/menus.h"
#include "tests/tray/icon_file.h"
#include "tests/support/popup_menu_watch.h"
#include "tests/tray/tray_host.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Events = std::vector<std::string>;
using Ops = std::vector<std::string>;

namespace {

// The callback message of the icon window; Post sends it directly, and the expected message lists
// of the right-click tests compare against it.
constexpr UINT WM_TASKBARICON = WM_USER + 1;

// Three rounds cover a chain of up to three messages, each posted while the one before it is
// handled.
void DeliverPostedMessages()
{
    // A message posted while another is handled waits for the next round.
    for (int round = 0; round < 3; ++round)
        Application->ProcessMessages();
}

// Waits for the popup menu inside its own loop, runs `whileOpen` there and
// closes the menu without a choice, as a user pressing Esc does.
class MenuCloser {
public:
    // events is captured by reference inside the watch, so the vector must outlive the closer;
    // whileOpen is copied in.
    explicit MenuCloser(std::vector<std::string>& events, std::function<void()> whileOpen = {})
        : watch_([&events, whileOpen](QWidget* menu) {
              // The window system's events for the menu just shown (the cursor
              // entering it) can still be queued behind this timer on a slow
              // run; delivered after whileOpen they would reset the keys it
              // holds.
              QCoreApplication::processEvents();
              // Logging Menu while the menu is open fixes where the menu stands among the
              // component's own events.
              events.push_back("Menu");
              if (whileOpen)
                  whileOpen();
              menu->close();
          })
    {
    }

private:
    testsupport::PopupMenuWatch watch_;
};

// A window that stands in for another program's in front.
struct OtherWindow : TObject {
    // Ignores every message; only its handle matters, as the window put in front before each
    // click.
    void WndProc(TMessage&) {}
};

// Each test gets a fresh tray host whose shell calls are recorded into host.calls, plus another
// window to stand in front.
class TaskbarIcon : public testing::Test {
protected:
    void SetUp() override
    {
        otherWindow_ = AllocateHWnd(TWndMethod(&other_, &OtherWindow::WndProc));
    }
    void TearDown() override
    {
        // Releasing every modifier keeps a key held by one test from reaching the next.
        HoldKeys(Qt::NoModifier);
        DeallocateHWnd(otherWindow_);
    }

    // Shows the icon and forgets what that took.
    void ShowIcon()
    {
        host.Icon->SetVisible(true);
        wnd = host.IconWindow();
        ASSERT_NE(wnd, 0u);
        // Clearing here leaves only what the test itself does in events and calls, so the Show
        // event and the add are never expected.
        host.events.clear();
        host.calls.clear();
    }

    // A click as the user makes it: the cursor at 10,20, another window in
    // front.
    void Click(TNotifyIconClick click)
    {
        // Fixing the cursor and the foreground makes the 10,20 and fg=other parts of the expected
        // event strings predictable.
        QCursor::setPos(10, 20);
        SetForegroundWindow(otherWindow_);
        // Identifier 0 is the icon's own, the uID its first add carries.
        ASSERT_TRUE(ClickNotifyIcon(wnd, 0, click));
        DeliverPostedMessages();
    }

    // Sends one raw callback message straight to the window, bypassing the shell, for sequences no
    // real click produces.
    void Post(LPARAM mouseMessage)
    {
        QCursor::setPos(10, 20);
        SetForegroundWindow(otherWindow_);
        PostMessageA(wnd, WM_TASKBARICON, 0, mouseMessage);
        DeliverPostedMessages();
    }

    // The modifier keys as the window system last reported them.
    void HoldKeys(Qt::KeyboardModifiers keys) { QTest::keyPress(&keyTarget_, Qt::Key_A, keys); }

    TTrayHost host;
    // recording is initialised from host.calls, so it has to stay declared after host.
    TShellCallRecording recording{host.calls};
    HWND wnd = 0;

private:
    // Receives the synthetic key presses that set the modifier state GetKeyState reports.
    QWidget keyTarget_;
    OtherWindow other_;
    HWND otherWindow_ = 0;
};

TEST_F(TaskbarIcon, LeftClickRaisesDownUpAndClickWithTheApplicationInFront)
{
    ShowIcon();
    Click(TNotifyIconClick::Click);
    // The press still sees the other window in front; by the release the application has become
    // the foreground.
    EXPECT_EQ(host.events, (Events{"Down L [left] 10,20 fg=other", "Up L [left] 10,20 fg=app", "Click"}));
}

TEST_F(TaskbarIcon, DoubleClickIsOneClickAndOneDoubleClick)
{
    ShowIcon();
    Click(TNotifyIconClick::DoubleClick);
    // The second press of a double click raises DblClick instead of a second Down, and its release
    // raises no second Click.
    EXPECT_EQ(host.events, (Events{"Down L [left] 10,20 fg=other", "Up L [left] 10,20 fg=app", "Click", "DblClick",
                                   "Up L [left] 10,20 fg=app"}));
}

TEST_F(TaskbarIcon, AReleaseWithoutAPressIsNoClick)
{
    ShowIcon();
    // Click needs a remembered press, and there is none here.
    Post(WM_LBUTTONUP);
    EXPECT_EQ(host.events, (Events{"Up L [left] 10,20 fg=app"}));
}

TEST_F(TaskbarIcon, WhileDisabledNothingIsRaisedAndThePressIsRemembered)
{
    ShowIcon();
    Post(WM_LBUTTONDOWN);
    // The press was taken while enabled; everything from here until re-enabling, a release
    // included, raises nothing.
    host.Icon->SetEnabled(false);
    Click(TNotifyIconClick::DoubleClick);
    Click(TNotifyIconClick::RightClick);
    Post(WM_LBUTTONUP);
    EXPECT_EQ(host.events, (Events{"Down L [left] 10,20 fg=other"}));

    host.Icon->SetEnabled(true);
    // This release completes the press from before the icon was disabled, so Click is raised
    // without a new Down.
    Post(WM_LBUTTONUP);
    EXPECT_EQ(host.events, (Events{"Down L [left] 10,20 fg=other", "Up L [left] 10,20 fg=app", "Click"}));
}

TEST_F(TaskbarIcon, TheDefaultWindowProcedureAnswersWhatTheIconDoesNotHandle)
{
    struct Case {
        bool enabled;
        UINT msg;
        LRESULT result;  // what the message's Result holds afterwards
    };
    // A Result of 99 going in shows whether the default procedure answered.
    const Case cases[] = {
        {true, WM_NULL, 0},
        {true, WM_USER, 0},
        {false, WM_TASKBARICON, 0},
        {true, WM_TASKBARICON, 99},
    };
    // Only an enabled icon handles its callback message and leaves Result at 99; a disabled icon's
    // callback and any other message go to the default procedure, which sets it to 0.
    for (const Case& c : cases) {
        host.Icon->SetEnabled(c.enabled);
        // The fields are Msg, WParam, LParam and Result; a mouse move as LParam raises no event
        // even when handled.
        TMessage message{c.msg, 0, WM_MOUSEMOVE, 99};
        host.Icon->WndProc(message);
        EXPECT_EQ(message.Result, c.result) << "message " << c.msg << (c.enabled ? " enabled" : " disabled");
    }
    EXPECT_TRUE(host.events.empty());
}

TEST_F(TaskbarIcon, RightClickWithAMenu)
{
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->SetCaption("Item");
    menu.Items()->Add(item);
    host.Icon->SetPopupMenu(&menu);
    ShowIcon();
    // The messages the show itself produced are cleared, so only the click's are compared.
    host.Icon->messages.clear();

    // Shift goes down while the menu is open: the release reports it.
    MenuCloser closer(host.events, [this] { HoldKeys(Qt::ShiftModifier); });
    Click(TNotifyIconClick::RightClick);

    // The press brings the icon's window to the front; the menu runs inside the click, so
    // PopupMenu is logged only after it closes and the release comes last.
    EXPECT_EQ(host.events, (Events{"Down R [right] 10,20 fg=icon", "Menu", "PopupMenu", "Up R [shift right] 10,20 fg=app"}));
    EXPECT_EQ(host.Icon->messages, (std::vector<UINT>{WM_TASKBARICON, WM_TASKBARICON, WM_NULL}))
        << "an empty message follows the menu";
}

TEST_F(TaskbarIcon, RightClickWithoutAMenu)
{
    ShowIcon();
    host.Icon->messages.clear();
    Click(TNotifyIconClick::RightClick);
    EXPECT_EQ(host.events, (Events{"Down R [right] 10,20 fg=icon", "Up R [right] 10,20 fg=app"}));
    // Without a menu there is no PopupMenu event and no extra message after the release.
    EXPECT_EQ(host.Icon->messages, (std::vector<UINT>{WM_TASKBARICON, WM_TASKBARICON}));
}

TEST_F(TaskbarIcon, MouseMovesAndTheMiddleButtonRaiseNothing)
{
    ShowIcon();
    // The mouse move and the middle-button messages are all ignored by the component.
    for (LPARAM message : {LPARAM{WM_MOUSEMOVE}, LPARAM{0x0207}, LPARAM{0x0208}, LPARAM{0x0206}})
        Post(message);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(TaskbarIcon, ModifierKeysJoinTheButton)
{
    ShowIcon();
    // Keys are read at each message: Shift and Control with the press, only Alt with the release.
    HoldKeys(Qt::ShiftModifier | Qt::ControlModifier);
    Post(WM_LBUTTONDOWN);
    HoldKeys(Qt::AltModifier);
    Post(WM_LBUTTONUP);
    EXPECT_EQ(host.events, (Events{"Down L [shift ctrl left] 10,20 fg=other", "Up L [alt left] 10,20 fg=app", "Click"}));
    EXPECT_EQ(GetShiftState(), TShiftState{ssAlt}) << "never a mouse button";
}

TEST_F(TaskbarIcon, VisibleWrittenTrueTwiceAddsOnce)
{
    host.Icon->SetVisible(true);
    // The second write of the current value makes no shell call and raises no event.
    host.Icon->SetVisible(true);
    EXPECT_EQ(host.ShellOps(), (Ops{"ADD+"}));
    EXPECT_EQ(host.events, (Events{"Show"}));
    const NOTIFYICONDATAA& data = host.calls.at(0).data;
    // The first add carries the full record: default identifier 0, all three flags and no icon
    // handle yet.
    EXPECT_EQ(data.cbSize, 88u);
    EXPECT_EQ(data.uID, 0u);
    EXPECT_EQ(data.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    EXPECT_EQ(data.uCallbackMessage, 1025u);
    EXPECT_EQ(data.hIcon, 0u) << "an empty icon has no handle";

    host.Icon->SetVisible(false);
    EXPECT_EQ(host.ShellOps(), (Ops{"ADD+", "DEL+"}));
    // The removal leaves NIF_ICON out of its flags.
    EXPECT_EQ(host.calls.at(1).data.uFlags, NIF_MESSAGE | NIF_TIP);
    EXPECT_EQ(host.events, (Events{"Show", "Hide"}));
}

TEST_F(TaskbarIcon, ShowAndHideDoNotTestTheState)
{
    // Each call reaches the shell and raises its event regardless of Visible: Hide on a hidden
    // icon, Show on a shown one.
    host.Icon->Hide();
    host.Icon->Show();
    host.Icon->Show();
    EXPECT_EQ(host.ShellOps(), (Ops{"DEL-", "ADD+", "ADD-"}));
    EXPECT_EQ(host.events, (Events{"Hide", "Show", "Show"}));
    EXPECT_TRUE(host.Icon->Visible());
}

TEST_F(TaskbarIcon, IconIDChangedWhileShownMovesTheIcon)
{
    ShowIcon();
    // A new identifier while shown removes the icon under the old one, 0, and adds it again under
    // 5.
    host.Icon->SetIconID(5);
    EXPECT_EQ(host.ShellOps(), (Ops{"DEL+", "ADD+"}));
    EXPECT_EQ(host.calls.at(0).data.uID, 0u);
    EXPECT_EQ(host.calls.at(1).data.uID, 5u);
    EXPECT_EQ(host.events, (Events{"Hide", "Show"}));
    EXPECT_TRUE(host.Icon->Visible());

    host.Icon->SetIconID(5);
    EXPECT_EQ(host.calls.size(), 2u) << "the current value changes nothing";
}

TEST_F(TaskbarIcon, IconIDChangedWhileHiddenIsOnlyStored)
{
    // Nothing reaches the shell; the stored identifier is the one the next add uses.
    host.Icon->SetIconID(3);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.events.empty());
    host.Icon->SetVisible(true);
    EXPECT_EQ(host.calls.at(0).data.uID, 3u);
}

TEST_F(TaskbarIcon, TheHintIsCutAt63Bytes)
{
    // Worked case: 62 bytes of h plus a two-byte character make 64 bytes, and the cut keeps the 62
    // plus the character's first byte, 63 in all.
    const std::string sixtyTwo(62, 'h');
    const String chinese = Cp936("中");  // two bytes
    struct Case {
        String written;
        String stored;
    };
    // 63 bytes plus the terminating zero fill the 64-byte szTip exactly.
    const Case cases[] = {
        {String(std::string(63, 'h')), String(std::string(63, 'h'))},
        {String(std::string(64, 'h')), String(std::string(63, 'h'))},
        {String(std::string(200, 'h')), String(std::string(63, 'h'))},
        // The cut may fall inside a double-byte character.
        {String(sixtyTwo) + chinese, String(sixtyTwo) + chinese.SubString(1, 1)},
        {String(), String()},
    };
    // Shown first, so every SetHint reaches the shell as a single modify.
    ShowIcon();
    for (const Case& c : cases) {
        host.calls.clear();
        // The cut text is what Hint returns as well as what the shell receives.
        host.Icon->SetHint(c.written);
        EXPECT_EQ(host.Icon->Hint(), c.stored);
        ASSERT_EQ(host.ShellOps(), (Ops{"MOD+"}));
        EXPECT_EQ(String(host.calls[0].data.szTip), c.stored) << "the tip carries the stored text and its zero";
    }
}

TEST_F(TaskbarIcon, HintAndIconWrittenWhileHiddenGoWithTheNextAdd)
{
    TIcon picture;
    picture.LoadFromData(ProgramIconBytes());
    host.Icon->SetHint("Tavimor V1.2");
    host.Icon->SetIcon(&picture);
    // Each write while hidden still makes a modify call.
    EXPECT_EQ(host.ShellOps(), (Ops{"MOD-", "MOD-"}));
    EXPECT_EQ(host.Icon->Icon()->Data(), picture.Data()) << "the component keeps its own copy";

    host.Icon->SetVisible(true);
    // The add then carries both the stored hint and an icon handle.
    ASSERT_EQ(host.ShellOps(), (Ops{"MOD-", "MOD-", "ADD+"}));
    EXPECT_STREQ(host.calls[2].data.szTip, "Tavimor V1.2");
    EXPECT_NE(host.calls[2].data.hIcon, 0u);
}

TEST_F(TaskbarIcon, AnUnreadablePictureFailsTheShellCallWithTheComponentsName)
{
    TIcon broken;
    broken.LoadFromData("not an icon");
    try {
        // SetIcon throws without reaching the shell; the message joins the component's name with
        // the step that failed.
        host.Icon->SetIcon(&broken);
        FAIL() << "no exception";
    } catch (const EtibTaskbarIcon& e) {
        EXPECT_EQ(e.Message(), String("tibTaskbarIcon1.UpDate failed"));
    }
    EXPECT_EQ(host.Icon->Icon()->Data(), broken.Data()) << "the picture stays changed";

    try {
        // The stored broken picture fails the add too, again before any shell call.
        host.Icon->SetVisible(true);
        FAIL() << "no exception";
    } catch (const EtibTaskbarIcon& e) {
        EXPECT_EQ(e.Message(), String("tibTaskbarIcon1.AddToTaskbar failed"));
    }
    EXPECT_TRUE(host.Icon->Visible()) << "the accessor stored the value before the failure";
    EXPECT_TRUE(host.calls.empty()) << "the shell was never called";
    EXPECT_TRUE(host.events.empty()) << "no OnShow after a failed add";

    // With an empty name the message begins with the full stop.
    host.Icon->SetName("");
    try {
        host.Icon->Hide();
        FAIL() << "no exception";
    } catch (const EtibTaskbarIcon& e) {
        EXPECT_EQ(e.Message(), String(".DeleteFromTaskbar failed"));
    }
}

TEST(TaskbarIconLifetime, AFailedRemovalInTheDestructorStillReleasesTheWindow)
{
    std::vector<TNotifyIconCall> calls;
    TShellCallRecording recording(calls);
    auto host = std::make_unique<TTrayHost>();
    host->Icon->SetVisible(true);
    // The window handle is read from the record of the first add.
    const HWND wnd = calls.at(0).data.hWnd;
    TIcon broken;
    broken.LoadFromData("not an icon");
    // The broken picture also makes the destructor's removal fail, as the empty calls below show.
    EXPECT_THROW(host->Icon->SetIcon(&broken), EtibTaskbarIcon);
    calls.clear();

    host.reset();  // the removal fails: the destructor must neither throw nor keep the window

    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(IsWindow(wnd));
}

TEST_F(TaskbarIcon, ImageListAndImageIndexLoadThePicture)
{
    TIcon picture;
    picture.LoadFromData(ProgramIconBytes());
    TImageList list(nullptr);
    list.AddIcon(&picture);
    ShowIcon();

    host.Icon->SetImageIndex(0);
    EXPECT_TRUE(host.calls.empty()) << "without a list the index is only stored";

    // Setting the list applies the stored index 0 at once: the picture is loaded from the list and
    // the shell gets a modify with a handle.
    host.Icon->SetImageList(&list);
    ASSERT_EQ(host.ShellOps(), (Ops{"MOD+"}));
    EXPECT_NE(host.calls[0].data.hIcon, 0u);
    EXPECT_EQ(host.Icon->Icon()->Data(), picture.Data());

    host.Icon->SetImageIndex(7);  // not in the list
    ASSERT_EQ(host.ShellOps(), (Ops{"MOD+", "MOD+"}));
    // An index outside the list empties the picture and sends a modify with no icon handle.
    EXPECT_EQ(host.calls[1].data.hIcon, 0u);
    EXPECT_TRUE(host.Icon->Icon()->Empty());
}

TEST_F(TaskbarIcon, ReferencesAreClearedWhenTheirComponentsGo)
{
    auto menu = std::make_unique<TPopupMenu>(nullptr);
    auto list = std::make_unique<TImageList>(nullptr);
    host.Icon->SetPopupMenu(menu.get());
    host.Icon->SetImageList(list.get());
    // Destroying each referenced component resets the icon's reference to null.
    menu.reset();
    list.reset();
    EXPECT_EQ(host.Icon->PopupMenu(), nullptr);
    EXPECT_EQ(host.Icon->ImageList(), nullptr);

    ShowIcon();
    Click(TNotifyIconClick::RightClick);
    // The right click then runs as without a menu: no Menu and no PopupMenu entries.
    EXPECT_EQ(host.events, (Events{"Down R [right] 10,20 fg=icon", "Up R [right] 10,20 fg=app"}));
}

TEST(TaskbarIconLifetime, DestroyedWhileShownRemovesTheIconBeforeItsWindow)
{
    std::vector<TNotifyIconCall> calls;
    TShellCallRecording recording(calls);
    auto host = std::make_unique<TTrayHost>();
    host->Icon->SetVisible(true);
    const HWND wnd = calls.at(0).data.hWnd;
    bool windowAtHide = false;
    // Records whether the icon's window still exists when OnHide runs.
    struct HideWatch : TObject {
        HWND wnd;
        bool* seen;
        void Hidden(TObject*) { *seen = IsWindow(wnd); }
    } watch;
    watch.wnd = wnd;
    watch.seen = &windowAtHide;
    host->Icon->SetOnHide(TNotifyEvent(&watch, &HideWatch::Hidden));
    // Cleared so only the destructor's calls remain.
    calls.clear();

    host.reset();

    // The destructor removes the shown icon with exactly one successful delete.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, NIM_DELETE);
    EXPECT_EQ(calls[0].result, TRUE);
    EXPECT_TRUE(windowAtHide) << "OnHide comes before the window is destroyed";
    EXPECT_FALSE(IsWindow(wnd));
}

TEST(TaskbarIconLifetime, DestroyedWhileHiddenMakesNoShellCall)
{
    std::vector<TNotifyIconCall> calls;
    TShellCallRecording recording(calls);
    {
        TTrayHost host;
        host.Icon->SetHint("hidden");
        // Cleared after SetHint, so only calls made by the destructor would appear.
        calls.clear();
    }
    EXPECT_TRUE(calls.empty());
}

// ------------------------------------------------------------------ layout

class TTrayForm : public TComponent {
public:
    explicit TTrayForm(TComponent* owner) : TComponent(owner) {}

    // The names bound here must match the layout text: methods for the event properties, fields
    // for the objects it creates.
    void Load(const std::string& layout)
    {
        TPublished published;
        published.Method("TrayShow", this, &TTrayForm::TrayShow);
        published.Method("TrayClick", this, &TTrayForm::TrayClick);
        published.Field("tibTaskbarIcon1", tibTaskbarIcon1);
        published.Field("PopupMenu1", PopupMenu1);
        TLayoutReader::Read(this, published, layout);
    }

    void TrayShow(TObject*) { ++shows; }
    void TrayClick(TObject*) {}

    // The reader fills these pointers with the objects of the same names.
    TtibTaskbarIcon* tibTaskbarIcon1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    int shows = 0;
};

// Registration runs at static initialisation so the reader can create TTrayForm by its class name;
// the bool only forces the call.
const bool trayFormRegistered = Publish<TTrayForm>("TTrayForm", "TComponent").Done();

TEST(TaskbarIconLayout, ALayoutWithVisibleTrueAddsTwiceAndShowsOnce)
{
    // Makes the layout's file 'tray_test.ico' resolve to the program icon.
    RegisterEmbeddedFile("tray_test.ico", ProgramIconBytes());
    std::vector<TNotifyIconCall> calls;
    TShellCallRecording recording(calls);
    auto form = std::make_unique<TTrayForm>(nullptr);

    form->Load(R"(object TrayForm1: TTrayForm
  object tibTaskbarIcon1: TtibTaskbarIcon
    Icon = file 'tray_test.ico'
    Visible = True
    Hint = 'Tavimor V1.2'
    PopupMenu = PopupMenu1
    OnClick = TrayClick
    OnShow = TrayShow
  end
  object PopupMenu1: TPopupMenu
  end
end
)");

    // Properties apply in text order: the add happens when Visible is read, after Icon but before
    // Hint, so the first add has the picture and an empty tip.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].message, NIM_ADD);
    EXPECT_EQ(calls[0].result, TRUE);
    EXPECT_NE(calls[0].data.hIcon, 0u) << "the picture was read before Visible";
    EXPECT_STREQ(calls[0].data.szTip, "") << "the hint comes later";
    EXPECT_EQ(calls[1].message, NIM_MODIFY);
    EXPECT_STREQ(calls[1].data.szTip, "Tavimor V1.2");
    EXPECT_EQ(calls[2].message, NIM_ADD) << "Loaded adds once more";
    // The add at Loaded is refused because the icon already stands, as a duplicate add is.
    EXPECT_EQ(calls[2].result, FALSE);
    EXPECT_EQ(form->shows, 1) << "OnShow is bound only by the time Loaded runs";
    // PopupMenu1 comes after the icon in the text, yet the reference resolves.
    EXPECT_EQ(form->tibTaskbarIcon1->PopupMenu(), form->PopupMenu1);
    EXPECT_TRUE(form->tibTaskbarIcon1->OnClick());
    EXPECT_EQ(form->tibTaskbarIcon1->Hint(), String("Tavimor V1.2"));

    calls.clear();
    // Destroying the form removes the icon once, with a successful delete.
    form.reset();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, NIM_DELETE);
    EXPECT_EQ(calls[0].result, TRUE);
}

}  // namespace

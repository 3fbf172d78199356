// The notification area: which calls the shell refuses, and the callback
// messages that clicks on an icon give its window.
#include "platform/vcl/forms.h"
#include "platform/vcl/graphics.h"
#include "platform/win/messages.h"
#include "platform/win/shellapi_notify.h"
#include "tests/tray/icon_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Keeps a copy of each message its window receives, in arrival order.
struct WindowLog : TObject {
    std::vector<TMessage> received;
    void WndProc(TMessage& message) { received.push_back(message); }
};

// Each test gets its own window and records every Shell_NotifyIconA call into calls, refused ones
// included.
class NotifyArea : public testing::Test {
protected:
    void SetUp() override
    {
        wnd = AllocateHWnd(TWndMethod(&log, &WindowLog::WndProc));
        SetNotifyIconRecorder([this](const TNotifyIconCall& call) { calls.push_back(call); });
    }
    void TearDown() override
    {
        // The recorder is removed first, so the cleanup deletions below stay out of calls.
        SetNotifyIconRecorder({});
        // Icons 1 and 2 are deleted whether or not the test added them, so no icon outlives its
        // test; a refused delete is ignored.
        for (UINT id : {1u, 2u}) {
            NOTIFYICONDATAA data = Record(id, 0);
            Shell_NotifyIconA(NIM_DELETE, &data);
        }
        DeallocateHWnd(wnd);
    }

    // Builds a record for this window with callback WM_USER + 1; the zeroed record and a copy of
    // at most sizeof szTip - 1 tip bytes keep szTip terminated.
    NOTIFYICONDATAA Record(UINT id, UINT flags, const char* tip = "")
    {
        NOTIFYICONDATAA data{};
        data.cbSize = sizeof data;
        data.hWnd = static_cast<DWORD>(wnd);
        data.uID = id;
        data.uFlags = flags;
        data.uCallbackMessage = WM_USER + 1;
        std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
        return data;
    }

    // Takes the record by value so tests can pass Record(...) directly.
    BOOL Call(DWORD message, NOTIFYICONDATAA data) { return Shell_NotifyIconA(message, &data); }

    // Checks that every logged message is the callback for icon 1 and returns their LParam values
    // in order.
    std::vector<LPARAM> MouseMessages()
    {
        std::vector<LPARAM> messages;
        for (const TMessage& m : log.received) {
            EXPECT_EQ(m.Msg, WM_USER + 1);
            EXPECT_EQ(m.WParam, 1u) << "WParam carries the icon's identifier";
            messages.push_back(m.LParam);
        }
        return messages;
    }

    WindowLog log;
    HWND wnd = 0;
    std::vector<TNotifyIconCall> calls;
};

TEST_F(NotifyArea, AddModifyDeleteAreRefusedInTheWrongState)
{
    const UINT all = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    struct Step {
        DWORD message;
        UINT id;
        BOOL expected;
    };
    // The steps run in order on one shell state; each expected result depends on the adds and
    // deletes before it.
    const Step steps[] = {
        {NIM_MODIFY, 1, FALSE},  // nothing stands yet
        {NIM_DELETE, 1, FALSE},
        {NIM_ADD, 1, TRUE},
        {NIM_ADD, 1, FALSE},     // the same window and identifier stands
        {NIM_ADD, 2, TRUE},      // another identifier is another icon
        {NIM_MODIFY, 1, TRUE},
        {NIM_DELETE, 1, TRUE},
        {NIM_DELETE, 1, FALSE},
        {NIM_MODIFY, 1, FALSE},
        {NIM_ADD, 1, TRUE},      // added again after its removal
        {3, 1, FALSE},           // no such operation
    };
    for (const Step& step : steps)
        EXPECT_EQ(Call(step.message, Record(step.id, all)), step.expected)
            << "operation " << step.message << " on icon " << step.id;

    // Every call is recorded, refused ones too: calls[2] is the first add of icon 1 and calls[3]
    // the refused second add.
    ASSERT_EQ(calls.size(), std::size(steps));
    EXPECT_EQ(calls[2].message, NIM_ADD);
    EXPECT_EQ(calls[2].data.uID, 1u);
    EXPECT_EQ(calls[3].result, FALSE);
}

TEST_F(NotifyArea, BadRecordsAreRefused)
{
    // Each bad record differs from a good one in a single field.
    NOTIFYICONDATAA wrongSize = Record(1, NIF_TIP);
    // Any size other than the record's own is refused.
    wrongSize.cbSize = 504;
    EXPECT_FALSE(Call(NIM_ADD, wrongSize));

    NOTIFYICONDATAA noWindow = Record(1, NIF_TIP);
    noWindow.hWnd = 0x7fff0001;
    EXPECT_FALSE(Call(NIM_ADD, noWindow));

    NOTIFYICONDATAA unknownIcon = Record(1, NIF_ICON);
    unknownIcon.hIcon = 0x7fff0001;
    EXPECT_FALSE(Call(NIM_ADD, unknownIcon));

    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
}

TEST_F(NotifyArea, AChangeWithAnUnknownIconChangesNothing)
{
    ASSERT_TRUE(Call(NIM_ADD, Record(1, NIF_MESSAGE | NIF_TIP, "before")));
    NOTIFYICONDATAA change = Record(1, NIF_ICON | NIF_TIP, "after");
    change.hIcon = 0x7fff0001;
    // The refused change must leave the icon in place; ClickNotifyIcon succeeds only for an icon
    // that stands, as the last test shows.
    EXPECT_FALSE(Call(NIM_MODIFY, change));
    EXPECT_TRUE(ClickNotifyIcon(wnd, 1, TNotifyIconClick::Click)) << "the icon still stands";
}

TEST_F(NotifyArea, AnIconOfTheLayerAndATipWithoutItsZeroAreTaken)
{
    TIcon icon;
    icon.LoadFromData(ProgramIconBytes());
    NOTIFYICONDATAA data = Record(1, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // A handle made by the graphics layer's TIcon is one the shell accepts.
    data.hIcon = static_cast<DWORD>(icon.Handle());
    // All 64 bytes of the tip are text: it is read no further than its field.
    std::memset(data.szTip, 'x', sizeof data.szTip);
    EXPECT_TRUE(Call(NIM_ADD, data));
}

TEST_F(NotifyArea, ClicksReachTheWindowInTheShellsOrder)
{
    ASSERT_TRUE(Call(NIM_ADD, Record(1, NIF_MESSAGE | NIF_TIP)));
    struct Case {
        TNotifyIconClick click;
        std::vector<LPARAM> messages;
    };
    // Each click kind posts its mouse messages, seen here as LParam values, in this fixed order; a
    // double click posts four.
    const Case cases[] = {
        {TNotifyIconClick::Click, {513, 514}},
        {TNotifyIconClick::DoubleClick, {513, 514, 515, 514}},
        {TNotifyIconClick::RightClick, {516, 517}},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so each comparison sees only that click's messages.
        log.received.clear();
        ASSERT_TRUE(ClickNotifyIcon(wnd, 1, c.click));
        EXPECT_TRUE(log.received.empty()) << "the messages are posted, not sent";
        Application->ProcessMessages();
        EXPECT_EQ(MouseMessages(), c.messages);
    }
}

TEST_F(NotifyArea, NoCallbackWithoutTheMessageFlagAndNoClickOnAMissingIcon)
{
    ASSERT_TRUE(Call(NIM_ADD, Record(1, NIF_TIP)));
    // Without NIF_MESSAGE the click on icon 1 still succeeds, while icon 2 was never added and is
    // refused; neither posts anything.
    EXPECT_TRUE(ClickNotifyIcon(wnd, 1, TNotifyIconClick::Click));
    EXPECT_FALSE(ClickNotifyIcon(wnd, 2, TNotifyIconClick::Click));
    Application->ProcessMessages();
    EXPECT_TRUE(log.received.empty());

    // A later change may name the callback message.
    ASSERT_TRUE(Call(NIM_MODIFY, Record(1, NIF_MESSAGE)));
    // Its result is not checked; the messages compared next show the click went through.
    ClickNotifyIcon(wnd, 1, TNotifyIconClick::RightClick);
    Application->ProcessMessages();
    EXPECT_EQ(MouseMessages(), (std::vector<LPARAM>{516, 517}));
}

}  // namespace

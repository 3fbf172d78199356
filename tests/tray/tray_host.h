// What the tray icon's tests watch: a host that owns the icon and notes
// every event it raises, and the shell calls the notification area saw.
#pragma once

#include "components/tray/tibTaskbarIcon.h"
#include "platform/win/messages.h"
#include "platform/win/shellapi_notify.h"

#include <string>
#include <vector>

// A tray icon whose window procedure notes every message it receives.
class TRecordingTaskbarIcon : public TtibTaskbarIcon {
public:
    using TtibTaskbarIcon::TtibTaskbarIcon;
    std::vector<UINT> messages;
    void WndProc(TMessage& Message) override
    {
        messages.push_back(Message.Msg);
        TtibTaskbarIcon::WndProc(Message);
    }
};

class TTrayHost : public TComponent {
public:
    explicit TTrayHost(TComponent* owner = nullptr);
    // The icon goes first: its removal still reports to this host.
    ~TTrayHost() override { DestroyComponents(); }

    // The icon's hidden window: the one its shell calls name (remembered
    // when the calls are cleared).
    HWND IconWindow() const;

    // Each shell call as "ADD+", "MOD-", ...: the operation and whether the
    // shell took it.
    std::vector<std::string> ShellOps() const;

    // Handlers, bound by the constructor; each notes the event.
    void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void Click(TObject* Sender);
    void DblClick(TObject* Sender);
    void PopupMenu(TObject* Sender);
    void Show(TObject* Sender);
    void Hide(TObject* Sender);

    TRecordingTaskbarIcon* Icon = nullptr;
    // "Down L [left] 10,20 fg=app", "Up R [shift right] 10,20 fg=icon",
    // "Click", "DblClick", "PopupMenu", "Show", "Hide".
    std::vector<std::string> events;
    std::vector<TNotifyIconCall> calls;

private:
    std::string Mouse(const char* what, TMouseButton button, TShiftState shift, Integer x, Integer y) const;
    std::string Foreground() const;
    mutable HWND iconWindow_ = 0;
};

// Installs the host's recorder for the shell calls while it lives.
class TShellCallRecording {
public:
    explicit TShellCallRecording(std::vector<TNotifyIconCall>& calls);
    ~TShellCallRecording();
};

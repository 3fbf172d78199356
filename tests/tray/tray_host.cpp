/*
 * Builds a tray icon that notes the messages it receives and routes each of its seven events to a
 * handler on the host, which appends one line of text to `events`. Mouse lines carry the button,
 * the pressed shift flags, the position and the window in front when the event ran. Shell calls
 * reach `calls` only while a TShellCallRecording made on that vector lives, since its recorder
 * appends to the vector by reference. `IconWindow` and `ShellOps` read those calls back for the
 * tests.
 */
#include "tests/tray/tray_host.h"

#include "platform/vcl/forms.h"

TTrayHost::TTrayHost(TComponent* owner) : TComponent(owner)
{
    // The host is the icon's owner, so the icon goes with the host's components.
    Icon = new TRecordingTaskbarIcon(this);
    Icon->SetName("tibTaskbarIcon1");
    // Every handler compares Sender with Icon, so these bindings must stay on this same icon.
    Icon->SetOnMouseDown(TMouseEvent(this, &TTrayHost::MouseDown));
    Icon->SetOnMouseUp(TMouseEvent(this, &TTrayHost::MouseUp));
    Icon->SetOnClick(TNotifyEvent(this, &TTrayHost::Click));
    Icon->SetOnDblClick(TNotifyEvent(this, &TTrayHost::DblClick));
    Icon->SetOnPopupMenu(TNotifyEvent(this, &TTrayHost::PopupMenu));
    Icon->SetOnShow(TNotifyEvent(this, &TTrayHost::Show));
    Icon->SetOnHide(TNotifyEvent(this, &TTrayHost::Hide));
}

HWND TTrayHost::IconWindow() const
{
    // Reads the window from the first recorded call whenever there is one and keeps it in the
    // mutable field, so a clear of calls still leaves the last value; with no call ever recorded
    // it returns 0.
    if (!calls.empty())
        iconWindow_ = calls.front().data.hWnd;
    return iconWindow_;
}

std::vector<std::string> TTrayHost::ShellOps() const
{
    static const char* const names[] = {"ADD", "MOD", "DEL"};
    std::vector<std::string> ops;
    for (const TNotifyIconCall& call : calls)
        ops.push_back(std::string(call.message < 3 ? names[call.message] : "?") + (call.result ? "+" : "-"));
    return ops;
}

std::string TTrayHost::Foreground() const
{
    const HWND foreground = GetForegroundWindow();
    if (foreground == Application->Handle())
        return "app";
    // With no foreground window and no recorded call, both sides are 0; the first check keeps that
    // case "other".
    if (foreground != 0 && foreground == IconWindow())
        return "icon";
    return "other";
}

std::string TTrayHost::Mouse(const char* what, TMouseButton button, TShiftState shift, Integer x, Integer y) const
{
    // Any button other than left or right prints as M.
    std::string text = std::string(what) + (button == mbLeft ? " L [" : button == mbRight ? " R [" : " M [");
    const std::pair<TShiftStateFlag, const char*> flags[] = {
        {ssShift, "shift"}, {ssCtrl, "ctrl"}, {ssAlt, "alt"}, {ssLeft, "left"}, {ssRight, "right"}, {ssMiddle, "middle"}};
    bool first = true;
    // Flags print in this fixed order, separated by spaces: shift plus the right button gives
    // "[shift right]", and no flag gives "[]".
    for (const auto& [flag, name] : flags) {
        if (shift & flag) {
            text += (first ? "" : " ") + std::string(name);
            first = false;
        }
    }
    // The foreground is read as the handler runs, so it shows which window was in front at that
    // event.
    return text + "] " + std::to_string(x) + "," + std::to_string(y) + " fg=" + Foreground();
}

void TTrayHost::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Another sender gets a fixed line without details, so a misrouted event still shows up in the
    // list.
    events.push_back(Sender == Icon ? Mouse("Down", Button, Shift, X, Y) : "Down from another sender");
}

void TTrayHost::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    events.push_back(Sender == Icon ? Mouse("Up", Button, Shift, X, Y) : "Up from another sender");
}

void TTrayHost::Click(TObject* Sender)
{
    events.push_back(Sender == Icon ? "Click" : "Click from another sender");
}

void TTrayHost::DblClick(TObject* Sender)
{
    events.push_back(Sender == Icon ? "DblClick" : "DblClick from another sender");
}

void TTrayHost::PopupMenu(TObject* Sender)
{
    events.push_back(Sender == Icon ? "PopupMenu" : "PopupMenu from another sender");
}

void TTrayHost::Show(TObject* Sender)
{
    events.push_back(Sender == Icon ? "Show" : "Show from another sender");
}

void TTrayHost::Hide(TObject* Sender)
{
    events.push_back(Sender == Icon ? "Hide" : "Hide from another sender");
}

TShellCallRecording::TShellCallRecording(std::vector<TNotifyIconCall>& calls)
{
    // The lambda holds a reference to the vector, so the vector must outlive this object.
    SetNotifyIconRecorder([&calls](const TNotifyIconCall& call) { calls.push_back(call); });
}

TShellCallRecording::~TShellCallRecording()
{
    // The empty recorder stops the reference from being used once this object is gone.
    SetNotifyIconRecorder({});
}

#include "platform/win/shellapi_notify.h"

#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/system.h"
#include "platform/win/messages.h"

#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace {

struct StandingIcon {
    HWND wnd = 0;
    UINT id = 0;
    std::optional<UINT> callbackMessage;  // none until NIF_MESSAGE gives one
    std::unique_ptr<QSystemTrayIcon> trayIcon;
};

using IconKey = std::pair<HWND, UINT>;

std::map<IconKey, StandingIcon>& Icons()
{
    // Never freed: the tray icons must not outlive the application object,
    // which is gone by the time static objects are destroyed.
    static auto* icons = new std::map<IconKey, StandingIcon>;
    return *icons;
}

TNotifyIconRecorder& Recorder()
{
    static TNotifyIconRecorder recorder;
    return recorder;
}

// An icon without a picture still takes its place in the tray, as on Windows.
QIcon BlankIcon()
{
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

QString TipText(const NOTIFYICONDATAA& data)
{
    const std::size_t length = strnlen(data.szTip, sizeof data.szTip);
    return QString::fromStdString(Cp936ToUtf8(String(data.szTip, length)));
}

void PostCallback(const StandingIcon& icon, UINT mouseMessage)
{
    if (icon.callbackMessage)
        PostMessageA(icon.wnd, *icon.callbackMessage, icon.id, static_cast<LPARAM>(mouseMessage));
}

void PostClick(const StandingIcon& icon, TNotifyIconClick click)
{
    switch (click) {
    case TNotifyIconClick::Click:
        PostCallback(icon, WM_LBUTTONDOWN);
        PostCallback(icon, WM_LBUTTONUP);
        break;
    case TNotifyIconClick::DoubleClick:
        // The shell reports the second press as the double click.
        PostCallback(icon, WM_LBUTTONDOWN);
        PostCallback(icon, WM_LBUTTONUP);
        PostCallback(icon, WM_LBUTTONDBLCLK);
        PostCallback(icon, WM_LBUTTONUP);
        break;
    case TNotifyIconClick::RightClick:
        PostCallback(icon, WM_RBUTTONDOWN);
        PostCallback(icon, WM_RBUTTONUP);
        break;
    }
}

// Qt reports a double click as a click followed by a double click, so only
// the rest of the sequence is posted for the second.
void OnActivated(const IconKey& key, QSystemTrayIcon::ActivationReason reason)
{
    const auto it = Icons().find(key);
    if (it == Icons().end())
        return;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        PostClick(it->second, TNotifyIconClick::Click);
        break;
    case QSystemTrayIcon::DoubleClick:
        PostCallback(it->second, WM_LBUTTONDBLCLK);
        PostCallback(it->second, WM_LBUTTONUP);
        break;
    case QSystemTrayIcon::Context:
        PostClick(it->second, TNotifyIconClick::RightClick);
        break;
    default:
        break;
    }
}

// Takes the fields that uFlags names; false for an icon handle that names no icon.
bool TakeFields(StandingIcon& icon, const NOTIFYICONDATAA& data)
{
    if (data.uFlags & NIF_ICON) {
        if (data.hIcon == 0) {
            icon.trayIcon->setIcon(BlankIcon());
        } else {
            const QIcon picture = IconOfHandle(data.hIcon);
            if (picture.isNull())
                return false;
            icon.trayIcon->setIcon(picture);
        }
    }
    if (data.uFlags & NIF_TIP)
        icon.trayIcon->setToolTip(TipText(data));
    if (data.uFlags & NIF_MESSAGE)
        icon.callbackMessage = data.uCallbackMessage;
    return true;
}

BOOL Add(const NOTIFYICONDATAA& data)
{
    const IconKey key{data.hWnd, data.uID};
    if (!IsWindow(data.hWnd) || Icons().count(key))
        return FALSE;
    StandingIcon icon;
    icon.wnd = data.hWnd;
    icon.id = data.uID;
    icon.trayIcon = std::make_unique<QSystemTrayIcon>(BlankIcon());
    if (!TakeFields(icon, data))
        return FALSE;
    QObject::connect(icon.trayIcon.get(), &QSystemTrayIcon::activated,
                     [key](QSystemTrayIcon::ActivationReason reason) { OnActivated(key, reason); });
    icon.trayIcon->show();
    Icons().emplace(key, std::move(icon));
    return TRUE;
}

BOOL Modify(const NOTIFYICONDATAA& data)
{
    const auto it = Icons().find({data.hWnd, data.uID});
    if (it == Icons().end())
        return FALSE;
    // Fields are checked before any is taken, so a refused change changes nothing.
    if ((data.uFlags & NIF_ICON) && data.hIcon != 0 && IconOfHandle(data.hIcon).isNull())
        return FALSE;
    return TakeFields(it->second, data) ? TRUE : FALSE;
}

BOOL Delete(const NOTIFYICONDATAA& data)
{
    const auto it = Icons().find({data.hWnd, data.uID});
    if (it == Icons().end())
        return FALSE;
    it->second.trayIcon->hide();
    Icons().erase(it);
    return TRUE;
}

BOOL Call(DWORD message, const NOTIFYICONDATAA& data)
{
    if (data.cbSize != sizeof(NOTIFYICONDATAA))
        return FALSE;
    switch (message) {
    case NIM_ADD: return Add(data);
    case NIM_MODIFY: return Modify(data);
    case NIM_DELETE: return Delete(data);
    default: return FALSE;
    }
}

}  // namespace

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data)
{
    if (!data)
        return FALSE;
    const BOOL result = Call(message, *data);
    if (Recorder())
        Recorder()(TNotifyIconCall{message, *data, result});
    return result;
}

void SetNotifyIconRecorder(TNotifyIconRecorder recorder)
{
    Recorder() = std::move(recorder);
}

BOOL ClickNotifyIcon(HWND wnd, UINT id, TNotifyIconClick click)
{
    const auto it = Icons().find({wnd, id});
    if (it == Icons().end())
        return FALSE;
    PostClick(it->second, click);
    return TRUE;
}

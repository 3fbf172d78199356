/*
 * Shows one icon in the shell's notification area and turns the shell's mouse callbacks into
 * component events. The constructor makes a hidden window whose WndProc receives WM_TASKBARICON
 * with the mouse message in LParam. Show, Hide and the setters rebuild IconData through
 * FillIconData and hand it to the shell through NotifyShell. IconFlags is the shared state: Show
 * adds NIF_ICON and Hide removes it, so UpDate sends a picture only while the icon is shown.
 * Loaded shows the icon once the layout has been read, and Notification drops references to a
 * removed menu or image list.
 */
#include "components/tray/tibTaskbarIcon.h"

#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/win/messages.h"

#include <algorithm>
#include <cstring>

namespace {

// The shell's callback message for our icon.
constexpr UINT WM_TASKBARICON = WM_USER + 1;

const bool registered = Publish<TtibTaskbarIcon>("TtibTaskbarIcon", "TComponent")
    .File("Icon", &TtibTaskbarIcon::ReadIconData)
    .Reference("ImageList", &TtibTaskbarIcon::SetImageList)
    .Property("ImageIndex", &TtibTaskbarIcon::SetImageIndex)
    .Property("IconID", &TtibTaskbarIcon::SetIconID)
    .Property("Visible", &TtibTaskbarIcon::SetVisible)
    .Property("Enabled", &TtibTaskbarIcon::SetEnabled)
    .Property("Hint", &TtibTaskbarIcon::SetHint)
    .Reference("PopupMenu", &TtibTaskbarIcon::SetPopupMenu)
    .Event("OnMouseDown", &TtibTaskbarIcon::SetOnMouseDown)
    .Event("OnMouseUp", &TtibTaskbarIcon::SetOnMouseUp)
    .Event("OnClick", &TtibTaskbarIcon::SetOnClick)
    .Event("OnDblClick", &TtibTaskbarIcon::SetOnDblClick)
    .Event("OnPopupMenu", &TtibTaskbarIcon::SetOnPopupMenu)
    .Event("OnShow", &TtibTaskbarIcon::SetOnShow)
    .Event("OnHide", &TtibTaskbarIcon::SetOnHide)
    .Done();

}  // namespace

// GetKeyState's result is negative while the key is held, because its high bit is set then.
TShiftState GetShiftState()
{
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    return shift;
}

TtibTaskbarIcon::TtibTaskbarIcon(TComponent* AOwner) : TComponent(AOwner), FIcon(new TIcon)
{
    // The hidden window receives the shell's callbacks; its handle goes into IconData.hWnd, so it
    // is created before any icon is added.
    WindowHandle = AllocateHWnd(TWndMethod(this, &TtibTaskbarIcon::WndProc));
}

TtibTaskbarIcon::~TtibTaskbarIcon()
{
    try {
        // Removes the icon from the shell if it is shown, while the window it names still exists.
        SetVisible(false);
    } catch (...) {
        // A destructor cannot pass the failure on; the window and the
        // picture are released all the same.
    }
    DeallocateHWnd(WindowHandle);
    delete FIcon;
}

void TtibTaskbarIcon::WndProc(TMessage& Message)
{
    // While disabled, even the icon's callbacks go to the default procedure, so no mouse event,
    // click or menu follows.
    if (Message.Msg != WM_TASKBARICON || !FEnabled) {
        Message.Result = DefWindowProcA(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    POINT pt{0, 0};
    GetCursorPos(&pt);
    // LParam holds the mouse message that happened over the icon; the position comes from the
    // cursor, not from the message.
    switch (Message.LParam) {
    case WM_LBUTTONDOWN:
        LeftButtonDown = true;
        DoMouseDown(mbLeft, GetShiftState() | ssLeft, pt.x, pt.y);
        break;
    case WM_LBUTTONUP:
        DoMouseUp(mbLeft, GetShiftState() | ssLeft, pt.x, pt.y);
        // A click needs a press seen since the last release: for a double click the shell sends
        // down, up (click), double-click, up, and the last up finds LeftButtonDown false, so
        // OnClick fires once.
        if (LeftButtonDown)
            DoClick();
        LeftButtonDown = false;
        break;
    case WM_LBUTTONDBLCLK:
        DoDblClick();
        break;
    case WM_RBUTTONDOWN:
        // The hidden window is brought to the front at the press, before the release opens the
        // menu.
        SetForegroundWindow(WindowHandle);
        DoMouseDown(mbRight, GetShiftState() | ssRight, pt.x, pt.y);
        break;
    case WM_RBUTTONUP:
        // The menu is shown before OnMouseUp fires.
        PopupAtCursor();
        DoMouseUp(mbRight, GetShiftState() | ssRight, pt.x, pt.y);
        break;
    default:
        break;
    }
}

void TtibTaskbarIcon::FillIconData()
{
    IconData.cbSize = sizeof(NOTIFYICONDATAA);
    IconData.hWnd = static_cast<DWORD>(WindowHandle);
    IconData.uID = static_cast<UINT>(FIconID);
    IconData.uFlags = IconFlags;
    IconData.uCallbackMessage = WM_TASKBARICON;
    IconData.hIcon = static_cast<DWORD>(FIcon->Handle());
    // The hint is cut to the tip buffer less one byte for the terminator; with a 64-byte szTip a
    // 70-byte hint keeps its first 63 bytes.
    const std::size_t length = std::min(FHint.size(), sizeof IconData.szTip - 1);
    std::memcpy(IconData.szTip, FHint.data(), length);
    IconData.szTip[length] = '\0';
}

void TtibTaskbarIcon::NotifyShell(DWORD Operation, const char* FailedText)
{
    // Only an exception raised in here becomes EtibTaskbarIcon, named after the component, e.g.
    // "TrayIcon1.UpDate failed"; the shell call's own result raises nothing.
    try {
        FillIconData();
        Shell_NotifyIconA(Operation, &IconData);
    } catch (...) {
        throw EtibTaskbarIcon(Name() + FailedText);
    }
}

void TtibTaskbarIcon::AddToTaskbar()
{
    NotifyShell(NIM_ADD, ".AddToTaskbar failed");
}

void TtibTaskbarIcon::UpDate()
{
    NotifyShell(NIM_MODIFY, ".UpDate failed");
}

void TtibTaskbarIcon::DeleteFromTaskbar()
{
    NotifyShell(NIM_DELETE, ".DeleteFromTaskbar failed");
}

void TtibTaskbarIcon::LoadIconFromImageList()
{
    if (!FImageList)
        return;
    // Emptied before the list fills it; with no list the current picture stays as it is.
    FIcon->Assign(nullptr);
    FImageList->GetIcon(FImageIndex, FIcon);
    UpDate();
}

void TtibTaskbarIcon::DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FOnMouseDown(this, Button, Shift, X, Y);
}

void TtibTaskbarIcon::DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    SetForegroundWindow(Application->Handle());
    FOnMouseUp(this, Button, Shift, X, Y);
}

void TtibTaskbarIcon::DoClick()
{
    FOnClick(this);
}

void TtibTaskbarIcon::DoDblClick()
{
    FOnDblClick(this);
}

void TtibTaskbarIcon::SetIcon(TIcon* Value)
{
    FIcon->Assign(Value);
    UpDate();
}

void TtibTaskbarIcon::SetImageList(TImageList* Value)
{
    FImageList = Value;
    // Told of the list's removal, whoever owns it, so no reference outlives it.
    if (FImageList)
        FImageList->FreeNotification(this);
    LoadIconFromImageList();
}

void TtibTaskbarIcon::SetImageIndex(Integer Value)
{
    FImageIndex = Value;
    LoadIconFromImageList();
}

void TtibTaskbarIcon::SetIconID(Integer Value)
{
    // A new ID is a different icon to the shell: a shown icon is deleted under the old ID and
    // added under the new one, e.g. 0 to 5 sends NIM_DELETE for 0, then NIM_ADD for 5; a hidden
    // one stays hidden.
    if (Value == FIconID)
        return;
    const Boolean wasVisible = FVisible;
    SetVisible(false);
    FIconID = Value;
    SetVisible(wasVisible);
}

void TtibTaskbarIcon::SetVisible(Boolean Value)
{
    // Only a change calls Show or Hide, so OnShow and OnHide fire once per change.
    if (Value == FVisible)
        return;
    FVisible = Value;
    if (Value)
        Show();
    else
        Hide();
}

void TtibTaskbarIcon::SetEnabled(Boolean Value)
{
    // Only gates WndProc; the icon stays in the notification area.
    FEnabled = Value;
}

void TtibTaskbarIcon::SetHint(const String& Value)
{
    constexpr Integer MaxHintBytes = 63;
    // SubString is 1-based: bytes 1 to 63 are kept.
    FHint = Value.Length() > MaxHintBytes ? Value.SubString(1, MaxHintBytes) : Value;
    UpDate();
}

void TtibTaskbarIcon::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    if (FPopupMenu)
        FPopupMenu->FreeNotification(this);
}

void TtibTaskbarIcon::Show()
{
    // Set before the add so the picture goes with it, and left set for later UpDate calls.
    IconFlags |= NIF_ICON;
    AddToTaskbar();
    FVisible = true;
    FOnShow(this);
}

void TtibTaskbarIcon::Hide()
{
    // Cleared so UpDate calls made while hidden send no picture.
    IconFlags &= ~NIF_ICON;
    DeleteFromTaskbar();
    FVisible = false;
    FOnHide(this);
}

void TtibTaskbarIcon::PopupAtCursor()
{
    if (!FPopupMenu)
        return;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    FPopupMenu->Popup(pt.x, pt.y);
    PostMessageA(WindowHandle, WM_NULL, 0, 0);
    // Fires after the menu call and the null message posted to the hidden window.
    FOnPopupMenu(this);
}

void TtibTaskbarIcon::ReadIconData(const std::string& bytes)
{
    FIcon->LoadFromData(bytes);
}

void TtibTaskbarIcon::Loaded()
{
    TComponent::Loaded();
    // Adds the icon that the layout marked Visible once every property, the picture and the hint
    // included, has been read.
    if (FVisible)
        Show();
}

void TtibTaskbarIcon::Notification(TComponent* AComponent, TOperation Operation)
{
    // A component being removed is cleared from whichever reference holds it, so neither the menu
    // nor the list is used after it goes.
    if (Operation == TOperation::opRemove) {
        if (AComponent == FPopupMenu)
            FPopupMenu = nullptr;
        if (AComponent == FImageList)
            FImageList = nullptr;
    }
    TComponent::Notification(AComponent, Operation);
}

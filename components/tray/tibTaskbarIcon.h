// TtibTaskbarIcon: one icon with a tip text in the notification area. The
// shell's mouse notifications for it arrive at a hidden window and become
// events; a release of the right button pops up the component's menu.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/imglist.h"
#include "platform/vcl/menus.h"
#include "platform/win/shellapi_notify.h"
#include "platform/win/windows.h"

#include <string>

class EtibTaskbarIcon : public Exception {
public:
    using Exception::Exception;
};

class TtibTaskbarIcon : public TComponent {
public:
    explicit TtibTaskbarIcon(TComponent* AOwner);
    ~TtibTaskbarIcon() override;

    // The hidden window's window procedure.
    virtual void WndProc(TMessage& Message);
    virtual void FillIconData();
    virtual void AddToTaskbar();
    virtual void DeleteFromTaskbar();
    virtual void LoadIconFromImageList();
    virtual void DoMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void DoMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void DoClick();
    virtual void DoDblClick();

    virtual void SetIcon(TIcon* Value);
    virtual void SetImageList(TImageList* Value);
    virtual void SetImageIndex(Integer Value);
    virtual void SetIconID(Integer Value);
    virtual void SetVisible(Boolean Value);
    virtual void SetEnabled(Boolean Value);
    virtual void SetHint(const String& Value);

    // Passes the current picture, tip and flags to the shell.
    virtual void UpDate();
    // Add and remove the icon, whatever the current state.
    virtual void Show();
    virtual void Hide();
    // Shows PopupMenu at the cursor, whatever Enabled says.
    virtual void PopupAtCursor();

    TIcon* Icon() const { return FIcon; }
    TImageList* ImageList() const { return FImageList; }
    Integer ImageIndex() const { return FImageIndex; }
    Integer IconID() const { return FIconID; }
    Boolean Visible() const { return FVisible; }
    Boolean Enabled() const { return FEnabled; }
    const String& Hint() const { return FHint; }
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TMouseEvent OnMouseDown() const { return FOnMouseDown; }
    TMouseEvent OnMouseUp() const { return FOnMouseUp; }
    TNotifyEvent OnClick() const { return FOnClick; }
    TNotifyEvent OnDblClick() const { return FOnDblClick; }
    TNotifyEvent OnPopupMenu() const { return FOnPopupMenu; }
    TNotifyEvent OnShow() const { return FOnShow; }
    TNotifyEvent OnHide() const { return FOnHide; }
    void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
    void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }
    void SetOnClick(TNotifyEvent Value) { FOnClick = std::move(Value); }
    void SetOnDblClick(TNotifyEvent Value) { FOnDblClick = std::move(Value); }
    void SetOnPopupMenu(TNotifyEvent Value) { FOnPopupMenu = std::move(Value); }
    void SetOnShow(TNotifyEvent Value) { FOnShow = std::move(Value); }
    void SetOnHide(TNotifyEvent Value) { FOnHide = std::move(Value); }

    // A picture stored in a layout is read straight into the owned icon,
    // without the write accessor and so without a shell call.
    void ReadIconData(const std::string& bytes);

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The guarded shell call that AddToTaskbar, UpDate and DeleteFromTaskbar share.
    void NotifyShell(DWORD Operation, const char* FailedText);

    TMouseEvent FOnMouseDown;
    TMouseEvent FOnMouseUp;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
    TNotifyEvent FOnPopupMenu;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    HWND WindowHandle = 0;
    NOTIFYICONDATAA IconData{};
    TIcon* FIcon = nullptr;
    TImageList* FImageList = nullptr;
    Integer FImageIndex = 0;
    Integer FIconID = 0;
    Cardinal IconFlags = NIF_MESSAGE | NIF_TIP;
    Boolean FVisible = false;
    Boolean FEnabled = true;
    String FHint;
    TPopupMenu* FPopupMenu = nullptr;
    Boolean LeftButtonDown = false;
};

// The state of the Shift, Ctrl and Alt keys; never a mouse button.
TShiftState GetShiftState();

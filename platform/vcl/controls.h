// Controls: the visible parts of a window, each a component that wraps a
// widget of the toolkit. Windowed controls hold other controls, align them
// and keep their anchored edges when they change size.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/vcl/graphics.h"
#include "platform/win/windows.h"

#include <memory>
#include <vector>

class QObject;
class QWidget;
class TWinControl;
class ControlEventFilter;

// A rectangle in the VCL manner: right and bottom exclusive.
struct TRect {
    Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
    Integer Width() const { return Right - Left; }
    Integer Height() const { return Bottom - Top; }
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;  // a set of TAnchorKind

enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;  // a set of TShiftStateFlag

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Key is the 16-bit virtual-key code; a handler that sets it to 0 keeps the
// key from the control.
using TKeyEvent = TMethodEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TMouseEvent = TMethodEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;

class TControl : public TComponent {
public:
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    // A control nested in a windowed control in the layout becomes its child.
    void SetParentComponent(TComponent* parent) override;

    Integer Left() const { return left_; }
    Integer Top() const { return top_; }
    Integer Width() const { return width_; }
    Integer Height() const { return height_; }
    void SetLeft(Integer value) { SetBounds(value, top_, width_, height_); }
    void SetTop(Integer value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(Integer value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(Integer value) { SetBounds(left_, top_, width_, value); }
    virtual void SetBounds(Integer left, Integer top, Integer width, Integer height);
    virtual Integer ClientWidth() const { return width_; }
    virtual Integer ClientHeight() const { return height_; }
    virtual void SetClientWidth(Integer value) { SetWidth(value); }
    virtual void SetClientHeight(Integer value) { SetHeight(value); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // The caption or text of the control (one value under both names).
    String Caption() const { return GetText(); }
    void SetCaption(const String& caption) { SetText(caption); }
    String Text() const { return GetText(); }
    void SetText(const String& text) { SetTextValue(text); }

    const String& Hint() const { return hint_; }
    void SetHint(const String& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont* Font() { return &font_; }
    // True: the control takes its parent's font again.
    void SetParentFont(bool parentFont);

    // Paints the control at once, without waiting for the message loop.
    void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    void Invalidate();

    // Runs OnClick.
    virtual void Click();
    TNotifyEvent OnClick;
    void SetOnClick(TNotifyEvent event) { OnClick = std::move(event); }

    // The control's widget; nullptr once the toolkit has destroyed it.
    QWidget* Widget() const { return widget_; }

protected:
    // `widget` becomes the control's, and is deleted with it.
    TControl(TComponent* owner, QWidget* widget);

    virtual String GetText() const { return text_; }
    virtual void SetTextValue(const String& text) { text_ = text; }
    // The widget was moved or resized by the toolkit; the default takes its
    // geometry as the control's bounds.
    virtual void WidgetResized();
    // The widget's font changed (its own or its parent's): a control that
    // sizes itself to its content does so again.
    virtual void AdjustSize() {}
    // Lets a left-button click on the widget run Click.
    void TakeClicksFromMouse() { clicksFromMouse_ = true; }
    void StoreBounds(Integer left, Integer top, Integer width, Integer height);

private:
    friend class ControlEventFilter;
    friend class TWinControl;
    void FontChanged(TObject* sender);

    QWidget* widget_ = nullptr;
    TWinControl* parent_ = nullptr;
    Integer left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    bool visible_ = true;
    bool enabled_ = true;
    bool showHint_ = false;
    bool clicksFromMouse_ = false;
    String text_;
    String hint_;
    TColor color_ = clBtnFace;
    TFont font_;
};

class TWinControl : public TControl {
public:
    ~TWinControl() override;

    Integer ControlCount() const { return static_cast<Integer>(controls_.size()); }
    TControl* Controls(Integer index) const;

    // The window's handle, for the system calls that take one.
    HWND Handle() const;

    void SetBounds(Integer left, Integer top, Integer width, Integer height) override;

    TKeyEvent OnKeyDown;
    void SetOnKeyDown(TKeyEvent event) { OnKeyDown = std::move(event); }

    // Places the aligned children again (after a change of size, alignment
    // or visibility). Used by the controls themselves.
    virtual void Realign();
    // The widget's size changed from outside (the window manager, the tab
    // widget): anchored children follow, aligned ones are placed again.
    void ClientResized();

    // Where the children may go, in the control's own coordinates.
    virtual TRect ClientRect() const;

protected:
    TWinControl(TComponent* owner, QWidget* widget);
    void WidgetResized() override;
    // The widget that holds the children, when it is not the control's own.
    virtual QWidget* ChildHost() const { return Widget(); }
    // A key went down in the control; returns false when a handler kept it.
    bool KeyDown(Word& key, TShiftState shift);

private:
    friend class TControl;
    friend class ControlEventFilter;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> controls_;
    bool aligning_ = false;
    Integer knownWidth_ = -1, knownHeight_ = -1;
};


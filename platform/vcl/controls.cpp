/*
 * Wraps toolkit widgets as controls. Each TControl owns one widget and copies its geometry,
 * visibility, font, colour and hint onto it. An event filter reports back when the toolkit moves,
 * resizes, refonts, keys or clicks that widget. Setters always store the value first and touch the
 * widget only while it exists, because the toolkit may destroy it first. TWinControl keeps a list
 * of children: it places aligned ones in the fixed order top, bottom, left, right, client, and
 * moves or stretches anchored ones by the change in its client size. The namespace at the end
 * publishes the layout names of TFont, TControl and TWinControl with the setters they call.
 */
#include "platform/vcl/controls.h"

#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/qt_text.h"
#include "platform/win/window_handles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

// The toolkit's events that concern a control: size changes, keys, clicks.
class ControlEventFilter : public QObject {
public:
    // The filter is created as a child of the widget, so the toolkit deletes it with the widget;
    // control_ is not owned.
    ControlEventFilter(TControl* control, QObject* parent) : QObject(parent), control_(control) {}

    // Returns true only to swallow a key that a handler zeroed, so every other event still reaches
    // the widget. Comparing watched with widget_ also makes the filter inert once widget_ has been
    // cleared.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        // A move shares this path because WidgetResized reads the whole geometry, position
        // included.
        case QEvent::Move:
            if (watched == control_->widget_)
                control_->WidgetResized();
            break;
        case QEvent::FontChange:
            if (watched == control_->widget_)
                control_->AdjustSize();
            break;
        case QEvent::KeyPress:
            // Only the control that has the keyboard focus sees the key: the
            // toolkit also offers a key that a child left to its parents,
            // which Windows never does.
            if (auto* win = dynamic_cast<TWinControl*>(control_);
                win && watched == control_->widget_ && control_->widget_->hasFocus()) {
                auto* keyEvent = static_cast<QKeyEvent*>(event);
                Word key = VirtualKey(keyEvent);
                // A key with no code (0) passes on untouched. KeyDown returns false when a handler
                // set Key to 0; for example, Escape arrives as 0x1B, the handler zeroes it, and
                // the widget never sees the press.
                if (key != 0 && !win->KeyDown(key, ShiftState(keyEvent->modifiers())))
                    return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (control_->clicksFromMouse_ && watched == control_->widget_) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // A release counts as a click only for the left button with the pointer still
                // inside the widget, so dragging off before letting go cancels it.
                if (mouse->button() == Qt::LeftButton && control_->widget_->rect().contains(mouse->position().toPoint()))
                    RunGuarded(control_, [this] { control_->Click(); });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static TShiftState ShiftState(Qt::KeyboardModifiers modifiers)
    {
        // Only the three modifier flags are ever set here; the mouse-button and double-click flags
        // stay clear.
        TShiftState shift = 0;
        if (modifiers & Qt::ShiftModifier)
            shift |= ssShift;
        if (modifiers & Qt::ControlModifier)
            shift |= ssCtrl;
        if (modifiers & Qt::AltModifier)
            shift |= ssAlt;
        return shift;
    }

    // The Windows virtual-key code of a key; 0 for keys the program could
    // not name.
    static Word VirtualKey(const QKeyEvent* event)
    {
        const int key = event->key();
        // Digits and letters have the same codes in both key sets, so they pass through unchanged.
        if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
            return static_cast<Word>(key);
        if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
            return static_cast<Word>(0x70 + (key - Qt::Key_F1));
        switch (key) {
        case Qt::Key_Backspace: return 0x08;
        case Qt::Key_Tab: return 0x09;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 0x0D;
        case Qt::Key_Shift: return 0x10;
        case Qt::Key_Control: return 0x11;
        case Qt::Key_Alt: return 0x12;
        case Qt::Key_Escape: return 0x1B;
        case Qt::Key_Space: return 0x20;
        case Qt::Key_PageUp: return 0x21;
        case Qt::Key_PageDown: return 0x22;
        case Qt::Key_End: return 0x23;
        case Qt::Key_Home: return 0x24;
        case Qt::Key_Left: return 0x25;
        case Qt::Key_Up: return 0x26;
        case Qt::Key_Right: return 0x27;
        case Qt::Key_Down: return 0x28;
        case Qt::Key_Insert: return 0x2D;
        case Qt::Key_Delete: return 0x2E;
        default: return 0;
        }
    }

    TControl* control_;
};

// ------------------------------------------------------------------ TControl

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget)
{
    // The widget stays hidden until SetParent gives it a parent and applies visible_.
    widget_->hide();
    // If the toolkit destroys the widget first, for example with its parent widget, widget_
    // becomes nullptr and every setter skips it.
    QObject::connect(widget_, &QObject::destroyed, [this] { widget_ = nullptr; });
    widget_->installEventFilter(new ControlEventFilter(this, widget_));
    font_.OnChange = TNotifyEvent(this, &TControl::FontChanged);
    const QRect geometry = widget_->geometry();
    // The bounds start as the widget's own geometry, so they agree before any SetBounds.
    StoreBounds(geometry.x(), geometry.y(), geometry.width(), geometry.height());
}

TControl::~TControl()
{
    // Leaving the parent's list first keeps the parent from holding a dangling pointer, and lets
    // it realign without this control.
    if (parent_)
        parent_->RemoveControl(this);
    if (widget_) {
        QWidget* widget = widget_;
        // Nothing of this object may run while the widget goes.
        QObject::disconnect(widget, nullptr, nullptr, nullptr);
        for (QObject* child : widget->children())
            if (auto* filter = dynamic_cast<ControlEventFilter*>(child))
                widget->removeEventFilter(filter);
        widget_ = nullptr;
        delete widget;
    }
}

void TControl::SetParent(TWinControl* parent)
{
    // Setting the same parent again does nothing, which also keeps a control from being listed
    // twice in controls_.
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (widget_)
        widget_->setParent(parent ? parent->ChildHost() : nullptr);
    if (parent) {
        parent->InsertControl(this);
        if (widget_) {
            // Reparenting hides a widget in the toolkit, and visible_ was held back while
            // unparented, so both geometry and visibility are applied again here.
            widget_->setGeometry(left_, top_, width_, height_);
            widget_->setVisible(visible_);
        }
        if (align_ != alNone)
            parent->Realign();
    }
}

void TControl::SetParentComponent(TComponent* parent)
{
    if (auto* windowed = dynamic_cast<TWinControl*>(parent))
        SetParent(windowed);
}

void TControl::StoreBounds(Integer left, Integer top, Integer width, Integer height)
{
    left_ = left;
    top_ = top;
    // Negative sizes clamp to 0; positions are not clamped.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void TControl::SetBounds(Integer left, Integer top, Integer width, Integer height)
{
    StoreBounds(left, top, width, height);
    if (widget_)
        widget_->setGeometry(left_, top_, width_, height_);
    // Realign may override the bounds just set. The parent's aligning_ flag stops the recursion
    // when Realign itself calls SetBounds.
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::WidgetResized()
{
    if (!widget_)
        return;
    const QRect geometry = widget_->geometry();
    // Only stores what the toolkit reports, without setGeometry or Realign, so no change is fed
    // back to the widget.
    StoreBounds(geometry.x(), geometry.y(), geometry.width(), geometry.height());
}

void TControl::SetAlign(TAlign align)
{
    align_ = align;
    if (parent_)
        parent_->Realign();
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    // An unparented control keeps only visible_; SetParent applies it later.
    if (widget_ && parent_)
        widget_->setVisible(visible);
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void TControl::SetHint(const String& hint)
{
    hint_ = hint;
    if (widget_)
        widget_->setToolTip(showHint_ ? ToQString(hint_) : QString());
}

void TControl::SetShowHint(bool show)
{
    showHint_ = show;
    SetHint(hint_);
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    if (!widget_)
        return;
    // clBtnFace restores the default palette and turns off filling, leaving the style's own look.
    // Any other colour fills the Window role.
    if (color == clBtnFace) {
        widget_->setAutoFillBackground(false);
        widget_->setPalette(QPalette());
        return;
    }
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
}

void TControl::FontChanged(TObject*)
{
    if (!widget_)
        return;
    widget_->setFont(ToQFont(font_));
    QPalette palette = widget_->palette();
    // Both the WindowText and Text roles take the font colour, so widgets that draw with either
    // one follow it.
    palette.setColor(QPalette::WindowText, ToQColor(font_.Color()));
    palette.setColor(QPalette::Text, ToQColor(font_.Color()));
    widget_->setPalette(palette);
    // Only now has the widget measured itself in the new font.
    AdjustSize();
}

void TControl::SetParentFont(bool parentFont)
{
    if (!widget_)
        return;
    if (parentFont) {
        // An empty font and palette set nothing of their own, so the widget takes its parent's
        // again. Passing false applies font_ once more.
        widget_->setFont(QFont());
        widget_->setPalette(QPalette());
    } else {
        FontChanged(&font_);
    }
}

void TControl::Repaint()
{
    if (widget_)
        widget_->repaint();
}

void TControl::Update()
{
    // Paints at once, like Repaint; Invalidate below only schedules a paint for the message loop.
    if (widget_)
        widget_->repaint();
}

void TControl::Invalidate()
{
    if (widget_)
        widget_->update();
}

void TControl::Click()
{
    OnClick(this);
}

// --------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl()
{
    // Children are not deleted, only unlinked, so their destructors do not call RemoveControl on a
    // parent that is gone.
    for (TControl* control : controls_)
        control->parent_ = nullptr;
}

TControl* TWinControl::Controls(Integer index) const
{
    // Indexes outside 0..ControlCount()-1 throw EListError.
    if (index < 0 || index >= ControlCount())
        throw EListError(index);
    return controls_[static_cast<std::size_t>(index)];
}

HWND TWinControl::Handle() const
{
    // Gives 0 once the widget is gone.
    return Widget() ? HandleOfWindowObject(Widget()) : 0;
}

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
}

void TWinControl::RemoveControl(TControl* control)
{
    // Removes every occurrence. Only an aligned control's leaving makes the remaining aligned ones
    // close the gap.
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (control->Align() != alNone)
        Realign();
}

void TWinControl::SetBounds(Integer left, Integer top, Integer width, Integer height)
{
    TControl::SetBounds(left, top, width, height);
    // After the control's own size changes, its anchored and aligned children follow.
    ClientResized();
}

void TWinControl::WidgetResized()
{
    TControl::WidgetResized();
    ClientResized();
}

TRect TWinControl::ClientRect() const
{
    return TRect{0, 0, ClientWidth(), ClientHeight()};
}

bool TWinControl::KeyDown(Word& key, TShiftState shift)
{
    Word value = key;
    // The handler gets a copy of the code; whatever it writes back decides the return value.
    RunGuarded(this, [&] { OnKeyDown(this, value, shift); });
    key = value;
    return key != 0;
}

void TWinControl::ClientResized()
{
    const Integer width = ClientWidth();
    const Integer height = ClientHeight();
    // An unchanged size returns early and skips Realign as well.
    if (width == knownWidth_ && height == knownHeight_)
        return;
    // On the first call the known size is still -1, so the size is only recorded and no anchors
    // move.
    if (knownWidth_ >= 0) {
        const Integer dx = width - knownWidth_;
        const Integer dy = height - knownHeight_;
        // Iterates over a copy, so changes to controls_ made during a child's SetBounds cannot
        // break the loop.
        for (TControl* control : std::vector<TControl*>(controls_)) {
            if (control->Align() != alNone)
                continue;
            const TAnchors anchors = control->Anchors();
            Integer left = control->Left(), top = control->Top();
            Integer w = control->Width(), h = control->Height();
            // With akLeft|akRight, growing the client from 300 to 400 (dx = 100) widens the child
            // by 100. With akRight alone, the child moves right by 100; with neither, it stays
            // where it is.
            if (anchors & akRight) {
                if (anchors & akLeft)
                    w += dx;
                else
                    left += dx;
            }
            if (anchors & akBottom) {
                if (anchors & akTop)
                    h += dy;
                else
                    top += dy;
            }
            // SetBounds runs only for a child whose bounds actually change.
            if (left != control->Left() || top != control->Top() || w != control->Width() || h != control->Height())
                control->SetBounds(left, top, w, h);
        }
    }
    knownWidth_ = width;
    knownHeight_ = height;
    Realign();
}

void TWinControl::Realign()
{
    // Blocks reentry, since SetBounds on an aligned child calls its parent's Realign again.
    if (aligning_)
        return;
    aligning_ = true;
    TRect rect = ClientRect();
    const std::vector<TControl*> controls(controls_);
    auto place = [&](TAlign align) {
        for (TControl* control : controls) {
            if (control->Align() != align || !control->Visible())
                continue;
            switch (align) {
            case alTop:
                // Example: a client 200 high with an alTop child 30 high and an alBottom child 20
                // high places the top child at 0 and the bottom one at 180. An alClient child then
                // gets 30..180, a height of 150.
                control->SetBounds(rect.Left, rect.Top, rect.Width(), control->Height());
                rect.Top += control->Height();
                break;
            case alBottom:
                control->SetBounds(rect.Left, rect.Bottom - control->Height(), rect.Width(), control->Height());
                rect.Bottom -= control->Height();
                break;
            case alLeft:
                // Side bands clamp their height to 0 when the top and bottom bands already
                // overlap.
                control->SetBounds(rect.Left, rect.Top, control->Width(), std::max(0, rect.Height()));
                rect.Left += control->Width();
                break;
            case alRight:
                control->SetBounds(rect.Right - control->Width(), rect.Top, control->Width(), std::max(0, rect.Height()));
                rect.Right -= control->Width();
                break;
            case alClient:
                control->SetBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
                break;
            case alNone:
                break;
            }
        }
    };
    // Every alTop child is placed before any alBottom child, and so on. List order matters only
    // among children with the same alignment.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient})
        place(align);
    aligning_ = false;
}

// ------------------------------------------------------------ the layout names

namespace {

// Font Color and control Color share these names.
const std::map<std::string, long long> kColors = {
    {"clBlack", clBlack},         {"clMaroon", clMaroon},   {"clGreen", clGreen},         {"clNavy", clNavy},
    {"clBlue", clBlue},           {"clRed", clRed},         {"clGray", clGray},           {"clSilver", clSilver},
    {"clWhite", clWhite},         {"clBtnFace", clBtnFace}, {"clWindow", clWindow},       {"clWindowText", clWindowText},
    {"clBtnText", clBtnText},     {"clHighlight", clHighlight}};

// Registration runs during static initialisation; the result is kept only so that the chain runs.
const bool registered =
    Publish<TFont>("TFont", "TPersistent")
        .Property("Name", &TFont::SetName)
        .Property("Height", &TFont::SetHeight)
        .Property("Size", &TFont::SetSize)
        .Enum("Charset", &TFont::SetCharset,
              {{"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"GB2312_CHARSET", GB2312_CHARSET}})
        .Enum("Style", &TFont::SetStyle, {{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}})
        .Enum("Color", &TFont::SetColor, kColors)
        .Done()
    && Publish<TControl>("TControl", "TComponent")
           .Property("Left", &TControl::SetLeft)
           .Property("Top", &TControl::SetTop)
           .Property("Width", &TControl::SetWidth)
           .Property("Height", &TControl::SetHeight)
           .Property("ClientWidth", &TControl::SetClientWidth)
           .Property("ClientHeight", &TControl::SetClientHeight)
           .Enum("Align", &TControl::SetAlign,
                 {{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom}, {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}})
           .Enum("Anchors", &TControl::SetAnchors, {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}})
           .Property("Visible", &TControl::SetVisible)
           .Property("Enabled", &TControl::SetEnabled)
           .Property("Hint", &TControl::SetHint)
           .Property("ShowHint", &TControl::SetShowHint)
           .Enum("Color", &TControl::SetColor, kColors)
           .Object("Font", &TControl::Font)
           .Property("ParentFont", &TControl::SetParentFont)
           .Done()
    && Publish<TWinControl>("TWinControl", "TControl").Event("OnKeyDown", &TWinControl::SetOnKeyDown).Done();

} // namespace

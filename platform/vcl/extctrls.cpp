/*
 * Panels, bevels and images, each a control backed by a private widget that paints it. Setters
 * store their value on the control, then either copy it into the widget or invalidate. Panels copy
 * caption and bevel cuts into PanelWidget and realign. The bevel widget reads shape and style back
 * through its control at paint time. Images repaint, and may resize, whenever their picture
 * reports a change. At static initialisation the three classes are published with the property and
 * enum names that layouts use.
 */
#include "platform/vcl/extctrls.h"

#include "platform/vcl/layout.h"
#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/qt_text.h"

#include <QPainter>
#include <QWidget>

namespace {

// Draws a 1-pixel bevel around `rect`: lowered has the shadow on the top and
// left edges, raised on the bottom and right.
void DrawBevel(QPainter& painter, const QRect& rect, bool lowered, const QPalette& palette)
{
    const QColor topLeft = lowered ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    const QColor bottomRight = lowered ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

class PanelWidget : public QWidget {
public:
    QString caption;
    TBevelCut outer = bvRaised;
    TBevelCut inner = bvNone;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRect rect = this->rect();
        // The outer bevel is drawn first, then the inner one, each one pixel further in. A raised
        // outer with a lowered inner gives a two-pixel double edge. A cut of bvNone takes no room.
        for (TBevelCut bevel : {outer, inner}) {
            if (bevel == bvNone)
                continue;
            // Any cut other than bvLowered is drawn raised.
            DrawBevel(painter, rect, bevel == bvLowered, palette());
            rect.adjust(1, 1, -1, -1);
        }
        if (!caption.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            // The caption is centred in what the bevels leave.
            painter.drawText(rect, Qt::AlignCenter, caption);
        }
    }
};

class BevelWidget : public QWidget {
public:
    // Mouse events pass through to whatever lies beneath the bevel.
    explicit BevelWidget(TBevel* bevel) : bevel_(bevel) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool lowered = bevel_->Style() == bsLowered;
        const QColor first = lowered ? palette().color(QPalette::Dark) : palette().color(QPalette::Light);
        const QColor second = lowered ? palette().color(QPalette::Light) : palette().color(QPalette::Dark);
        // The last pixel column and row. For a 50 by 50 bevel both are 49.
        const int right = width() - 1, bottom = height() - 1;
        auto twoLines = [&](QPoint a, QPoint b, QPoint step) {
            painter.setPen(first);
            painter.drawLine(a, b);
            painter.setPen(second);
            painter.drawLine(a + step, b + step);
        };
        switch (bevel_->Shape()) {
        case bsTopLine: twoLines({0, 0}, {right, 0}, {0, 1}); break;
        // Both lines must fit inside the control, so the first starts one row up. With height 50
        // they fall on rows 48 and 49.
        case bsBottomLine: twoLines({0, bottom - 1}, {right, bottom - 1}, {0, 1}); break;
        case bsLeftLine: twoLines({0, 0}, {0, bottom}, {1, 0}); break;
        // As with the bottom line, the pair ends on the last column.
        case bsRightLine: twoLines({right - 1, 0}, {right - 1, bottom}, {1, 0}); break;
        case bsBox: DrawBevel(painter, rect(), lowered, palette()); break;
        case bsFrame:
            // Two boxes one pixel apart, the second shaded the opposite way and offset down and
            // right. Each edge thus shows both colours.
            DrawBevel(painter, rect().adjusted(0, 0, -1, -1), lowered, palette());
            DrawBevel(painter, rect().adjusted(1, 1, 0, 0), !lowered, palette());
            break;
        // A spacer only takes room and draws nothing.
        case bsSpacer: break;
        }
    }

private:
    TBevel* bevel_;
};

class ImageWidget : public QWidget {
public:
    explicit ImageWidget(TPicture* picture) : picture_(picture) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The picture is drawn at its own size. Whatever lies beyond the widget's bounds is cut
        // off.
        painter.drawImage(0, 0, PictureImage(*picture_));
    }

private:
    TPicture* picture_;
};

} // namespace

// -------------------------------------------------------------------- TPanel

TPanel::TPanel(TComponent* owner) : TWinControl(owner, new PanelWidget)
{
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetTextValue(const String& text)
{
    TWinControl::SetTextValue(text);
    // Widget() can be null, so text is then only stored by the base class.
    if (auto* panel = static_cast<PanelWidget*>(Widget())) {
        panel->caption = ToQString(text);
        panel->update();
    }
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevelOuter_ = bevel;
    BevelsChanged();
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    bevelInner_ = bevel;
    BevelsChanged();
}

void TPanel::BevelsChanged()
{
    if (auto* panel = static_cast<PanelWidget*>(Widget())) {
        panel->outer = bevelOuter_;
        panel->inner = bevelInner_;
        panel->update();
    }
    // The client rectangle depends on the bevels, so a change of cut moves the space left for
    // children.
    Realign();
}

TRect TPanel::ClientRect() const
{
    // One pixel per bevel that is not bvNone. With both bevels set the inset is 2, so a 185-wide
    // panel's client rectangle spans 2 to 183 across.
    const Integer inset = (bevelOuter_ != bvNone ? 1 : 0) + (bevelInner_ != bvNone ? 1 : 0);
    return TRect{inset, inset, ClientWidth() - inset, ClientHeight() - inset};
}

// -------------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* owner) : TControl(owner, new BevelWidget(this))
{
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape shape)
{
    shape_ = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style)
{
    style_ = style;
    Invalidate();
}

// -------------------------------------------------------------------- TImage

TImage::TImage(TComponent* owner) : TControl(owner, new ImageWidget(&picture_))
{
    // Every load into the picture goes through PictureChanged, which applies AutoSize and
    // repaints.
    picture_.OnChange = TNotifyEvent(this, &TImage::PictureChanged);
    SetBounds(0, 0, 105, 105);
}

void TImage::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    // Applies the new setting at once to the picture already loaded.
    PictureChanged(&picture_);
}

void TImage::PictureChanged(TObject*)
{
    // An empty picture leaves the bounds as they are.
    if (autoSize_ && picture_.Width() > 0)
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

// ------------------------------------------------------------ the layout names

namespace {

// Shared by the BevelOuter and BevelInner properties.
const std::map<std::string, long long> kBevelCuts = {{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}};

// The && chain stops at the first Done that returns false. Any classes after it then go
// unpublished.
const bool registered =
    Publish<TPanel>("TPanel", "TWinControl")
        .Property("Caption", &TControl::SetCaption)
        .Enum("BevelOuter", &TPanel::SetBevelOuter, kBevelCuts)
        .Enum("BevelInner", &TPanel::SetBevelInner, kBevelCuts)
        .Done()
    && Publish<TBevel>("TBevel", "TControl")
           .Enum("Shape", &TBevel::SetShape,
                 {{"bsBox", bsBox}, {"bsFrame", bsFrame}, {"bsTopLine", bsTopLine}, {"bsBottomLine", bsBottomLine},
                  {"bsLeftLine", bsLeftLine}, {"bsRightLine", bsRightLine}, {"bsSpacer", bsSpacer}})
           .Enum("Style", &TBevel::SetStyle, {{"bsLowered", bsLowered}, {"bsRaised", bsRaised}})
           .Done()
    && Publish<TImage>("TImage", "TControl")
           .File("Picture", &TImage::SetPictureData)
           .Property("AutoSize", &TImage::SetAutoSize)
           .Done();

} // namespace

/*
 * Builds the speed and bitmap buttons on Qt widgets and publishes them to the layout with their
 * properties and events. A speed button keeps its glyph as encoded bytes. Setting the glyph or the
 * glyph count redraws the icon: the picture is decoded, the bottom-left colour is made
 * transparent, and the picture is cut into equal-width strips for the normal and disabled states.
 * Clicks reach Click through RunGuarded, so an exception from a handler goes to the application's
 * error report.
 */
#include "platform/vcl/buttons.h"

#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/qt_text.h"

#include <QIcon>
#include <QPushButton>
#include <QToolButton>

namespace {

// A picture with its own alpha channel is returned converted but otherwise unchanged; otherwise
// every pixel that exactly matches the bottom-left pixel becomes fully transparent.
QImage WithTransparentBackground(const QImage& picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (picture.hasAlphaChannel() || image.isNull())
        return image;
    const QRgb background = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == background)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

} // namespace

// -------------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton)
{
    auto* button = static_cast<QToolButton*>(Widget());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button never takes keyboard focus, so clicking it leaves focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, button, [this] { RunGuarded(this, [this] { Click(); }); });
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetTextValue(const String& text)
{
    TControl::SetTextValue(text);
    if (auto* button = static_cast<QToolButton*>(Widget()))
        button->setText(ToQString(text));
}

void TSpeedButton::SetFlat(bool flat)
{
    if (auto* button = static_cast<QToolButton*>(Widget()))
        button->setAutoRaise(flat);
}

void TSpeedButton::SetGlyphData(const std::string& bytes)
{
    // Empty bytes clear the glyph; bytes that cannot be decoded throw and leave the old glyph in
    // place.
    if (!bytes.empty() && DecodePicture(bytes).isNull())
        throw EInvalidGraphic("Unsupported or damaged picture");
    glyph_ = bytes;
    GlyphChanged();
}

void TSpeedButton::SetNumGlyphs(Integer count)
{
    // Counts below 1 become 1, which also keeps the strip-width division from dividing by zero.
    numGlyphs_ = count < 1 ? 1 : count;
    GlyphChanged();
}

void TSpeedButton::GlyphChanged()
{
    auto* button = static_cast<QToolButton*>(Widget());
    if (!button)
        return;
    if (glyph_.empty()) {
        button->setIcon(QIcon());
        return;
    }
    const QImage picture = WithTransparentBackground(DecodePicture(glyph_));
    // Each state gets width/numGlyphs pixels: a 32-pixel-wide picture with NumGlyphs 2 gives
    // 16-pixel states at x 0 and 16. Strips past the second are never shown.
    const int width = picture.width() / numGlyphs_;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(picture.copy(0, 0, width, picture.height())), QIcon::Normal);
    if (numGlyphs_ >= 2)
        icon.addPixmap(QPixmap::fromImage(picture.copy(width, 0, width, picture.height())), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(width, picture.height()));
}

// ------------------------------------------------------------------- TBitBtn

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner, new QPushButton)
{
    auto* button = static_cast<QPushButton*>(Widget());
    QObject::connect(button, &QPushButton::clicked, button, [this] { RunGuarded(this, [this] { Click(); }); });
    SetBounds(0, 0, 75, 25);
}

void TBitBtn::SetTextValue(const String& text)
{
    TWinControl::SetTextValue(text);
    if (auto* button = static_cast<QPushButton*>(Widget()))
        button->setText(ToQString(text));
}

// ------------------------------------------------------------ the layout names

namespace {

// The value exists so that both registration chains run during static initialisation.
const bool registered =
    Publish<TSpeedButton>("TSpeedButton", "TControl")
        .Property("Caption", &TControl::SetCaption)
        .Property("Flat", &TSpeedButton::SetFlat)
        .File("Glyph", &TSpeedButton::SetGlyphData)
        .Property("NumGlyphs", &TSpeedButton::SetNumGlyphs)
        .Event("OnClick", &TControl::SetOnClick)
        .Done()
    && Publish<TBitBtn>("TBitBtn", "TWinControl")
           .Property("Caption", &TControl::SetCaption)
           .Event("OnClick", &TControl::SetOnClick)
           .Done();

} // namespace

/*
 * Maps the layer's fonts and colours onto Qt and holds icons and pictures as file bytes decoded by
 * Qt's image readers or the libjpeg decoder. Font families fall back from the requested name to an
 * installed CJK family, then to the application font. Icons decode only when a handle is asked
 * for, and each live handle maps to its decoded QIcon in a process-wide table until the icon is
 * reloaded, emptied or destroyed.
 */
#include "platform/vcl/graphics.h"

#include "platform/vcl/jpeg_decoder.h"
#include "platform/vcl/qt_graphics.h"
#include "platform/vcl/qt_text.h"

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QPalette>

#include <algorithm>
#include <map>

// ------------------------------------------------------------------- fonts

namespace {

// Song/Ming-style first, as the Windows font "宋体" is; then any CJK font.
const char* const kCjkFamilies[] = {"AR PL UMing CN", "AR PL SungtiL GB", "Noto Serif CJK SC",
                                    "WenQuanYi Zen Hei", "Noto Sans CJK SC", "AR PL UKai CN"};

bool HasBoldFace(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&](const QString& style) { return QFontDatabase::weight(family, style) >= QFont::Bold; });
}

// The first installed family of the list; for bold text the first with a
// bold face of its own, since Qt's emboldening of a face without one hardly
// shows at 12 pixels. Empty when none is installed.
QString InstalledCjkFamily(bool bold)
{
    // Both picks run once per process, on the first call, so fonts installed later are not seen.
    static const auto pick = [](bool withBoldFace) {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : kCjkFamilies) {
            const QString family = QString::fromLatin1(candidate);
            if (installed.contains(family) && (!withBoldFace || HasBoldFace(family)))
                return family;
        }
        return QString();
    };
    static const QString regular = pick(false);
    static const QString boldFace = pick(true);
    // When no listed family has a bold face of its own, bold text uses the regular pick and Qt
    // emboldens it.
    return bold && !boldFace.isEmpty() ? boldFace : regular;
}

bool IsChineseSystemFontName(const QString& name)
{
    static const QStringList names = {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"),
                                      QStringLiteral("NSimSun"), QStringLiteral("黑体"), QStringLiteral("SimHei")};
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

QString MappedFontFamily(const String& name, TFontCharset charset, bool bold)
{
    const QString requested = ToQString(name);
    // An installed name wins, compared without case; the fallback below serves only names that are
    // not installed, such as the default "宋体" on a system without it.
    if (!requested.isEmpty() && QFontDatabase::families().contains(requested, Qt::CaseInsensitive))
        return requested;
    // A GB2312 charset alone also selects the CJK family, whatever the name; with no CJK family
    // installed this falls through to the application font.
    if (IsChineseSystemFontName(requested) || charset == GB2312_CHARSET) {
        const QString cjk = InstalledCjkFamily(bold);
        if (!cjk.isEmpty())
            return cjk;
    }
    return QApplication::font().family();
}

QFont ToQFont(const TFont& font)
{
    QFont result(MappedFontFamily(font.Name(), font.Charset(), font.Style() & fsBold));
    // A positive height is the cell height, which includes the internal
    // leading; a pixel size is the character height.
    const int height = font.Height();
    // Example: height -12 gives 12 pixels; height 16 gives 16*7/8 = 14; height 1 gives 0, which is
    // raised to 1.
    result.setPixelSize(height < 0 ? -height : std::max(1, height * 7 / 8));
    result.setBold(font.Style() & fsBold);
    result.setItalic(font.Style() & fsItalic);
    result.setUnderline(font.Style() & fsUnderline);
    result.setStrikeOut(font.Style() & fsStrikeOut);
    return result;
}

QColor ToQColor(TColor color)
{
    // Negative values are system colours, indexed by their low byte as clWindow or clHighlight in
    // the header are; any other index, clBtnFace included, gets the window colour.
    if (color < 0) {
        const QPalette palette = QApplication::palette();
        switch (color & 0xFF) {
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x12: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red sits in the low byte: clRed 0x0000FF gives red 255, green 0, blue 0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TFont::TFont() : name_(Cp936("宋体")) {}

void TFont::SetName(const String& name)
{
    name_ = name;
    Changed();
}

void TFont::SetHeight(Integer height)
{
    height_ = height;
    Changed();
}

Integer TFont::Size() const
{
    // Example: height -12 gives 12*72/96 = 9 points; the division truncates.
    return (height_ < 0 ? -height_ : height_) * 72 / 96;
}

void TFont::SetSize(Integer points)
{
    // Adds half a point's worth before dividing, so the result rounds: 9 points gives -(864+36)/72
    // = -12, and Size then returns 9.
    height_ = -(points * 96 + 36) / 72;
    Changed();
}

void TFont::SetCharset(TFontCharset charset)
{
    charset_ = charset;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color)
{
    color_ = color;
    Changed();
}

void TFont::Assign(TPersistent* source)
{
    // Copies every field directly and raises OnChange once, not once per field.
    if (auto* font = dynamic_cast<TFont*>(source)) {
        name_ = font->name_;
        height_ = font->height_;
        charset_ = font->charset_;
        style_ = font->style_;
        color_ = font->color_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

// ------------------------------------------------------------------- icons

namespace {

// Lets IconOfHandle find the picture behind a handle; ReleaseHandle erases the entry.
std::map<HICON, QIcon>& LiveIcons()
{
    static std::map<HICON, QIcon> icons;
    return icons;
}

QIcon DecodeIcon(const std::string& data)
{
    QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    // imageCount may report zero, so one read is always tried; the loop stops at the first image
    // it cannot reach or read and keeps the ones before it.
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

TIcon::TIcon() = default;

TIcon::~TIcon()
{
    ReleaseHandle();
}

void TIcon::LoadFromData(const std::string& bytes)
{
    // Drops the old handle first so that no handle still points at the previous picture; the new
    // bytes are decoded only by Handle.
    ReleaseHandle();
    data_ = bytes;
}

void TIcon::Assign(TPersistent* source)
{
    if (!source) {
        LoadFromData({});
        return;
    }
    if (auto* icon = dynamic_cast<TIcon*>(source)) {
        LoadFromData(icon->data_);
        return;
    }
    TPersistent::Assign(source);
}

HICON TIcon::Handle()
{
    if (data_.empty())
        return 0;
    // Decodes once per loaded data; data that yields no image throws and leaves the handle 0, so
    // the next call tries again.
    if (handle_ == 0) {
        const QIcon icon = DecodeIcon(data_);
        if (icon.isNull())
            throw EInvalidGraphic("Icon image is not valid");
        // Handles count up from a fixed start in steps of 4 and are not reused within a run, so a
        // released handle never resolves to a later icon.
        static HICON next = 0x20000;
        handle_ = next;
        next += 4;
        LiveIcons()[handle_] = icon;
    }
    return handle_;
}

void TIcon::ReleaseHandle()
{
    if (handle_ != 0)
        LiveIcons().erase(handle_);
    handle_ = 0;
}

QIcon IconImage(const TIcon& icon)
{
    // Decodes afresh without the handle table, so bad data gives a null icon here instead of an
    // exception.
    return icon.Empty() ? QIcon() : DecodeIcon(icon.Data());
}

QIcon IconOfHandle(HICON handle)
{
    const auto found = LiveIcons().find(handle);
    return found == LiveIcons().end() ? QIcon() : found->second;
}

// ---------------------------------------------------------------- pictures

struct TPicture::Image {
    QImage image;
};

TPicture::TPicture() : image_(std::make_unique<Image>()) {}
TPicture::~TPicture() = default;

QImage DecodePicture(const std::string& bytes)
{
    if (LooksLikeJpeg(bytes))
        return DecodeJpeg(bytes);
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

void TPicture::LoadFromData(const std::string& bytes)
{
    QImage image = DecodePicture(bytes);
    // Throws before assigning, so a failed load keeps the previous image and raises no OnChange.
    if (image.isNull())
        throw EInvalidGraphic("Unsupported or damaged picture");
    image_->image = std::move(image);
    OnChange(this);
}

Integer TPicture::Width() const
{
    return image_->image.width();
}

Integer TPicture::Height() const
{
    return image_->image.height();
}

const QImage& PictureImage(const TPicture& picture)
{
    return picture.image_->image;
}

// Colours, fonts, icons and pictures.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/win/windows.h"

#include <memory>
#include <string>

class QImage;

// A colour: 0x00BBGGRR, or a system colour (high bit set, low byte its index).
using TColor = Integer;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clBtnText = static_cast<TColor>(0x80000012);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000D);

// Character sets a font asks for.
using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset GB2312_CHARSET = 134;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle

class TFont : public TPersistent {
public:
    // The program's Chinese system font: "宋体", 12 pixels, GB2312.
    TFont();

    const String& Name() const { return name_; }
    void SetName(const String& name);
    // Negative: the character height in pixels; positive: the cell height.
    Integer Height() const { return height_; }
    void SetHeight(Integer height);
    // Points at 96 pixels per inch.
    Integer Size() const;
    void SetSize(Integer points);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    void Assign(TPersistent* source) override;

    // Raised after every change.
    TNotifyEvent OnChange;

private:
    void Changed() { OnChange(this); }

    String name_;
    Integer height_ = -12;
    TFontCharset charset_ = GB2312_CHARSET;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
};

// An icon: a file of the icon format with one or more images.
class TIcon : public TPersistent {
public:
    TIcon();
    ~TIcon() override;

    // The bytes of an icon file; no check until the picture is used.
    void LoadFromData(const std::string& bytes);
    bool Empty() const { return data_.empty(); }
    const std::string& Data() const { return data_; }

    // Copies another icon's picture; nullptr empties this one.
    void Assign(TPersistent* source) override;

    // The icon's handle, valid while this object keeps its picture; 0 for an
    // empty icon. Raises EInvalidGraphic when the data is no icon.
    HICON Handle();

private:
    void ReleaseHandle();

    std::string data_;
    HICON handle_ = 0;
};

// A picture read from a file's bytes: JPEG (through libjpeg), BMP or PNG.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    // Raises EInvalidGraphic when the bytes are no picture it can read.
    void LoadFromData(const std::string& bytes);
    Integer Width() const;
    Integer Height() const;

    // Raised after the picture changed.
    TNotifyEvent OnChange;

private:
    friend const QImage& PictureImage(const TPicture& picture);
    struct Image;
    std::unique_ptr<Image> image_;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

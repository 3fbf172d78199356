// Graphics objects of the layer as Qt sees them. Internal to the layer.
#pragma once

#include "platform/vcl/graphics.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>

// The installed family that stands in for a Windows font name: the Chinese
// system fonts (and any font asked for with GB2312) map to a CJK font, for
// bold text one with a bold face where one is installed.
QString MappedFontFamily(const String& name, TFontCharset charset, bool bold = false);
QFont ToQFont(const TFont& font);
QColor ToQColor(TColor color);

// Every image of the icon; a null icon when it is empty or unreadable.
QIcon IconImage(const TIcon& icon);
// The icon behind a handle that TIcon::Handle gave; null for an unknown one.
QIcon IconOfHandle(HICON handle);

const QImage& PictureImage(const TPicture& picture);
// JPEG through libjpeg, anything else through Qt's readers (BMP, PNG, ICO);
// a null image when the bytes cannot be read.
QImage DecodePicture(const std::string& bytes);

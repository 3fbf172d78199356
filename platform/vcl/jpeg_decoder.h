// JPEG decompression through libjpeg. Internal to the layer.
#pragma once

#include <QImage>

#include <string>

bool LooksLikeJpeg(const std::string& bytes);
// A null image when the data is not a readable JPEG.
QImage DecodeJpeg(const std::string& bytes);

// Text at the edge between the layer (code page 936 bytes) and Qt (UTF-16).
// Internal to the layer.
#pragma once

#include "platform/vcl/system.h"

#include <QString>

QString ToQString(const String& text);
String FromQString(const QString& text);
// `text` as a box in code page 936 holds it: each character the code page
// lacks becomes "?", so what a box shows is what is sent and saved.
QString AsCp936Holds(const QString& text);

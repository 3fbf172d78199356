/*
 * Converts between the layer's code page 936 strings and Qt strings through UTF-8; AsCp936Holds
 * round-trips a string so it keeps only what the code page holds.
 */
#include "platform/vcl/qt_text.h"

QString ToQString(const String& text)
{
    const std::string utf8 = Cp936ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

String FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp936(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString AsCp936Holds(const QString& text)
{
    return ToQString(FromQString(text));
}

// Key presses and pastes as the keyboard delivers them to a widget.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

// Types each character of `text` as a key press; "\n" is the Enter key.
inline void Type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        const bool enter = c == QChar(u'\n');
        const int key = enter ? int(Qt::Key_Return) : (c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, enter ? QStringLiteral("\r") : QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Puts `text` on the clipboard and presses Ctrl+V in `widget`.
inline void Paste(QWidget* widget, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(widget, &press);
}

}  // namespace testsupport

// Key presses and pastes as the keyboard delivers them, and the click that
// gives a box the keyboard focus.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// Clicks near the right end of `widget` once its window is active, as a
// user does before typing into it; returns the widget that then has the
// keyboard focus (the widget itself, or the box it is part of).
inline QWidget* ClickInto(QWidget* widget)
{
    if (!QTest::qWaitForWindowActive(widget->window(), 5000))
        ADD_FAILURE() << "the window did not become active within 5 s";
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() - 4, widget->height() / 2));
    QWidget* focused = QApplication::focusWidget();
    if (focused != widget && !(focused && focused->isAncestorOf(widget)))
        ADD_FAILURE() << "the click did not give the box the keyboard focus";
    return focused ? focused : widget;
}

// Types each character of `text` as a key press; "\n" is the Enter key. A
// character beyond 16 bits (an emoji) comes whole in one press.
inline void Type(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool enter = c == QChar(u'\n');
        const int key = enter ? int(Qt::Key_Return) : (c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown));
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, enter ? QStringLiteral("\r") : text.mid(i, length));
        QApplication::sendEvent(widget, &press);
        i += length - 1;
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

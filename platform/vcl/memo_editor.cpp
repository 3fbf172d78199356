#include "platform/vcl/memo_editor.h"

#include "platform/vcl/system.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

int CharacterBytes(const QString& character)
{
    if (character == QStringLiteral("\n"))
        return 2;
    const QByteArray utf8 = character.toUtf8();
    return Utf8ToCp936(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).Length();
}

QString WithPlainLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    return text;
}

} // namespace

int Cp936ByteLength(const QString& text)
{
    const int breaks = static_cast<int>(text.count(QChar(u'\n')));
    QString rest = text;
    rest.remove(QChar(u'\n'));
    const QByteArray utf8 = rest.toUtf8();
    return breaks * 2 + Utf8ToCp936(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).Length();
}

QString FitToByteLimit(const QString& text, int room)
{
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is one character.
        const qsizetype length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int bytes = CharacterBytes(text.mid(end, length));
        if (used + bytes > room)
            break;
        used += bytes;
        end += length;
    }
    return text.left(end);
}

MemoEditor::MemoEditor()
{
    // Tab moves on to the next control, as in a Windows memo.
    setTabChangesFocus(true);
    // The narrow inner margin of a Windows edit box: a memo as wide as its
    // designed lines keeps them unwrapped.
    document()->setDocumentMargin(0);
    setViewportMargins(1, 0, 0, 0);
}

QString MemoEditor::Text() const
{
    return pieces_.Text(0, document()->characterCount() - 1);
}

void MemoEditor::SetText(const QString& text)
{
    // Without wrapping, a piece break would show as a line break.
    pieces_.Load(text, lineWrapMode() != NoWrap);
}

void MemoEditor::SetWordWrap(bool wordWrap)
{
    const LineWrapMode mode = wordWrap ? WidgetWidth : NoWrap;
    if (mode == lineWrapMode())
        return;
    const QString text = Text();
    setLineWrapMode(mode);
    // Long lines are held in pieces only while they wrap.
    if (!text.isEmpty())
        SetText(text);
}

QString MemoEditor::SelectedText() const
{
    const QTextCursor cursor = textCursor();
    return pieces_.Text(cursor.selectionStart(), cursor.selectionEnd());
}

QMimeData* MemoEditor::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(SelectedText());
    return data;
}

int MemoEditor::Room() const
{
    if (limit_ <= 0)
        return INT_MAX;
    return limit_ - (Cp936ByteLength(Text()) - Cp936ByteLength(SelectedText()));
}

void MemoEditor::JoinPiecesAt(int position)
{
    QTextCursor join(document());
    join.setPosition(position);
    join.deleteChar();
}

bool MemoEditor::OnlyPieceBreakBetween(int a, int b) const
{
    return std::abs(a - b) == 1 && pieces_.IsPieceBreak(std::min(a, b));
}

void MemoEditor::keyPressEvent(QKeyEvent* event)
{
    const QTextCursor cursor = textCursor();
    // Ctrl with Backspace or Delete removes a word, which the join leaves
    // whole for it.
    const bool deletionKey = !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    if (!isReadOnly() && !cursor.hasSelection() && deletionKey) {
        if (event->key() == Qt::Key_Backspace && pieces_.IsPieceBreak(cursor.position() - 1))
            JoinPiecesAt(cursor.position() - 1);
        else if (event->key() == Qt::Key_Delete && pieces_.IsPieceBreak(cursor.position()))
            JoinPiecesAt(cursor.position());
    }
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // A move by a character or a word that only crossed a piece break
        // goes on beyond it, as if the break were not there.
        const int from = cursor.position();
        QPlainTextEdit::keyPressEvent(event);
        if (OnlyPieceBreakBetween(from, textCursor().position()))
            QPlainTextEdit::keyPressEvent(event);
        // A selection of the break alone selects no text.
        QTextCursor moved = textCursor();
        if (OnlyPieceBreakBetween(moved.anchor(), moved.position())) {
            moved.clearSelection();
            setTextCursor(moved);
        }
        return;
    }

    if (limit_ > 0) {
        const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QString typed = lineBreak ? QStringLiteral("\n") : event->text();
        const bool inserts = lineBreak || (!typed.isEmpty() && typed.at(0).isPrint());
        const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (inserts && !shortcut && Cp936ByteLength(typed) > Room()) {
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (limit_ > 0 && !event->commitString().isEmpty()) {
        const QString fitted = FitToByteLimit(WithPlainLineBreaks(event->commitString()), Room());
        if (fitted != event->commitString()) {
            QInputMethodEvent shortened(event->preeditString(), event->attributes());
            shortened.setCommitString(fitted, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&shortened);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoEditor::insertFromMimeData(const QMimeData* source)
{
    if (limit_ <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // As much of the pasted text as fits goes in.
    insertPlainText(FitToByteLimit(WithPlainLineBreaks(source->text()), Room()));
    ensureCursorVisible();
}

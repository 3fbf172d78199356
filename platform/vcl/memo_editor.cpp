#include "platform/vcl/memo_editor.h"

#include "platform/vcl/memo_accessible.h"
#include "platform/vcl/qt_text.h"
#include "platform/vcl/system.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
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
    InstallMemoAccessibility();
    // Tab moves on to the next control, as in a Windows memo.
    setTabChangesFocus(true);
    // The narrow inner margin of a Windows edit box: a memo as wide as its
    // designed lines keeps them unwrapped.
    document()->setDocumentMargin(0);
    setViewportMargins(1, 0, 0, 0);
    // A Windows memo that wraps never scrolls sideways. The blank after the
    // last word of a full line hangs past the edge, and the toolkit would
    // scroll to show the caret after it, cutting off the start of every line.
    QScrollBar* sideways = horizontalScrollBar();
    connect(sideways, &QScrollBar::rangeChanged, this, [this, sideways] {
        if (lineWrapMode() != NoWrap)
            sideways->setRange(0, 0);
    });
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
    return limit_ - BytesBesideSelection(limit_);
}

int MemoEditor::BytesBesideSelection(int cap) const
{
    const QTextCursor cursor = textCursor();
    const std::pair<int, int> sides[] = {{0, cursor.selectionStart()},
                                         {cursor.selectionEnd(), document()->characterCount() - 1}};
    int bytes = 0;
    for (const auto& [from, to] : sides) {
        // Each character is a byte at least: a run of cap + 1 places, piece
        // breaks aside, is enough to tell.
        for (int at = from; at < to && bytes <= cap;) {
            int end = std::min(to, at + cap + 1);
            if (end < to && document()->characterAt(end - 1).isHighSurrogate())
                ++end;
            bytes += Cp936ByteLength(pieces_.Text(at, end));
            at = end;
        }
    }
    return bytes;
}

bool MemoEditor::OnlyPieceBreakBetween(int a, int b) const
{
    return std::abs(a - b) == 1 && pieces_.IsPieceBreak(std::min(a, b));
}

void MemoEditor::keyPressEvent(QKeyEvent* event)
{
    const QTextCursor cursor = textCursor();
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
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Ctrl+Y redoes, as on Windows, whatever the desktop's own keys.
    if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
        redo();
        return;
    }

    // A typed character goes in as the code page holds it.
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = lineBreak ? QStringLiteral("\n") : AsCp936Holds(event->text());
    const bool inserts = lineBreak || (!typed.isEmpty() && typed.at(0).isPrint());
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (limit_ > 0 && inserts && !shortcut && Cp936ByteLength(typed) > Room()) {
        QApplication::beep();
        return;
    }
    QKeyEvent held(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat(),
                   static_cast<quint16>(event->count()));
    QKeyEvent* key = lineBreak || typed == event->text() ? event : &held;

    // Backspace just beyond a piece break and Delete just before it (with
    // Ctrl too, for a word) act from its other side, so they remove what
    // lies beyond it, as if it were not there, in one step to undo.
    const bool deletionKey = !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    if (!cursor.hasSelection() && deletionKey) {
        QTextCursor across = cursor;
        if (event->key() == Qt::Key_Backspace && pieces_.IsPieceBreak(cursor.position() - 1))
            across.setPosition(cursor.position() - 1);
        else if (event->key() == Qt::Key_Delete && pieces_.IsPieceBreak(cursor.position()))
            across.setPosition(cursor.position() + 1);
        if (across.position() != cursor.position())
            setTextCursor(across);
    }
    QPlainTextEdit::keyPressEvent(key);
    event->setAccepted(key->isAccepted());
}

void MemoEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (isReadOnly() || event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QString committed = AsCp936Holds(WithPlainLineBreaks(event->commitString()));
    if (limit_ > 0)
        committed = FitToByteLimit(committed, Room());
    if (committed == event->commitString()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent held(event->preeditString(), event->attributes());
    held.setCommitString(committed, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&held);
    event->setAccepted(held.isAccepted());
}

void MemoEditor::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText())
        InsertAsTyped(source->text());
}

void MemoEditor::InsertAsTyped(const QString& text)
{
    QString taken = AsCp936Holds(WithPlainLineBreaks(text));
    if (limit_ > 0)
        taken = FitToByteLimit(taken, Room());
    insertPlainText(taken);
    ensureCursorVisible();
}

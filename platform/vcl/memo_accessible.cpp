/*
 * Presents each MemoEditor to accessibility tools as multi-line editable text. Tools count offsets
 * in the memo's text, but the editor's document also counts the breaks between pieces of a long
 * line. Every call therefore converts offsets to positions with Position on the way in, and
 * positions to offsets with Offset on the way out, both through Pieces(). The selection follows
 * the editor's one text cursor, so only selection 0 exists. A tool's edits go through a selection
 * and InsertAsTyped, meeting the same code page and byte-limit rules as typing.
 */
#include "platform/vcl/memo_accessible.h"

#include "platform/vcl/memo_editor.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Offsets are places in the memo's text; the editor's document counts the
// piece breaks too.
class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit MemoAccessible(MemoEditor* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

    // One object serves all three interfaces; any other interface type is left to the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Rebuilt at each query from the editor's read-only flag, so readOnly and editable always come
    // out opposite.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.readOnly = Editor()->isReadOnly();
        state.editable = !Editor()->isReadOnly();
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? Editor()->Text() : QAccessibleWidget::text(type);
    }

    // Replaces the whole text as typing would, so a new value is converted to what the code page
    // holds and cut to the byte limit; a read-only memo or another text type is ignored.
    void setText(QAccessible::Text type, const QString& text) override
    {
        if (type != QAccessible::Value || Editor()->isReadOnly())
            return;
        Editor()->selectAll();
        Editor()->InsertAsTyped(text);
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override
    {
        const QTextCursor cursor = Editor()->textCursor();
        *start = *end = 0;
        // Any index but 0, or no selection, reports the empty range 0 to 0.
        if (index == 0 && cursor.hasSelection()) {
            *start = Offset(cursor.selectionStart());
            *end = Offset(cursor.selectionEnd());
        }
    }
    int selectionCount() const override { return Editor()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = Editor()->textCursor();
        cursor.clearSelection();
        Editor()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = Editor()->textCursor();
        cursor.setPosition(Position(start));
        // The anchor goes to start and the caret to end, so an end before the start gives a
        // backwards selection.
        cursor.setPosition(Position(end), QTextCursor::KeepAnchor);
        Editor()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return Offset(Editor()->textCursor().position()); }
    void setCursorPosition(int offset) override
    {
        QTextCursor cursor = Editor()->textCursor();
        cursor.setPosition(Position(offset));
        Editor()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override
    {
        // Both offsets become positions, and Pieces gives the text between them without the piece
        // breaks.
        return Editor()->Pieces().Text(Position(start), Position(end));
    }
    // The document counts a final paragraph separator, hence the minus one: a one-line document
    // holding abc has a character count of 4 and ends at position 3.
    int characterCount() const override { return Offset(Editor()->document()->characterCount() - 1); }
    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(Editor()->document());
        cursor.setPosition(Position(offset));
        QRect rect = Editor()->cursorRect(cursor);
        const QString character = text(offset, offset + 1);
        // cursorRect gives a thin caret box; its width becomes the advance of the character there
        // in the editor's font, or 0 past the last character.
        rect.setWidth(character.isEmpty() ? 0 : QFontMetrics(Editor()->font()).horizontalAdvance(character));
        // Tools expect screen coordinates, so the box is mapped from the viewport to global.
        rect.moveTopLeft(Editor()->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = Editor()->viewport()->mapFromGlobal(point);
        // A point outside the viewport yields -1; inside it, the nearest cursor position is taken.
        if (!Editor()->viewport()->rect().contains(inside))
            return -1;
        return Offset(Editor()->cursorForPosition(inside).position());
    }
    // As Qt's own plain text edit: a tool's request to scroll moves nothing.
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        // Plain text: the same attributes throughout.
        Q_UNUSED(offset);
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // The editable text interface: as if the user typed.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // The range is selected and replaced through InsertAsTyped, so the inserted text may be
    // converted or shortened by the byte limit; a read-only memo refuses it.
    void replaceText(int start, int end, const QString& text) override
    {
        if (Editor()->isReadOnly())
            return;
        setSelection(0, start, end);
        Editor()->InsertAsTyped(text);
    }

private:
    // The cast holds because the factory builds wrappers only for MemoEditor objects.
    MemoEditor* Editor() const { return static_cast<MemoEditor*>(widget()); }
    int Offset(int position) const { return Editor()->Pieces().TextOffset(position); }
    int Position(int offset) const
    {
        const int end = Editor()->document()->characterCount() - 1;
        // Whatever Pieces maps an offset to is kept between 0 and the document's last position, so
        // setPosition is never given a place outside the text.
        return std::clamp(Editor()->Pieces().Position(offset), 0, end);
    }
};

QAccessibleInterface* MemoAccessibleFactory(const QString&, QObject* object)
{
    // Any other object gets nullptr, which leaves it to Qt's other factories.
    if (auto* editor = dynamic_cast<MemoEditor*>(object))
        return new MemoAccessible(editor);
    return nullptr;
}

} // namespace

void InstallMemoAccessibility()
{
    // The static is initialised once, so the factory is installed when the first memo is built and
    // later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(MemoAccessibleFactory);
        return true;
    }();
    (void)installed;
}

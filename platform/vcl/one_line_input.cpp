#include "platform/vcl/one_line_input.h"

#include "platform/vcl/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <limits>

namespace {

// What the field takes of `text`: what comes before its first line break,
// as the code page holds it.
QString Taken(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != QChar(u'\r') && text[end] != QChar(u'\n'))
        ++end;
    return AsCp936Holds(text.left(end));
}

} // namespace

OneLineInput::OneLineInput()
{
    setMaxLength(std::numeric_limits<int>::max());
}

void OneLineInput::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && event->matches(QKeySequence::Paste)) {
        Paste(QClipboard::Clipboard);
        event->accept();
        return;
    }
    // Ctrl+Y redoes, as on Windows, whatever the desktop's own keys.
    if (!isReadOnly() && event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
        redo();
        event->accept();
        return;
    }
    // A key whose text is a line break (Enter) inserts nothing anyway.
    const QString typed = Taken(event->text());
    if (typed.isEmpty() || typed == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent taken(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat(),
                    static_cast<quint16>(event->count()));
    QLineEdit::keyPressEvent(&taken);
    event->setAccepted(taken.isAccepted());
}

void OneLineInput::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = Taken(event->commitString());
    if (committed == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent taken(event->preeditString(), event->attributes());
    taken.setCommitString(committed, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&taken);
    event->setAccepted(taken.isAccepted());
}

void OneLineInput::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData data;
    data.setText(Taken(event->mimeData()->text()));
    QDropEvent taken(event->position(), event->possibleActions(), &data, event->buttons(), event->modifiers(),
                     event->type());
    taken.setDropAction(event->dropAction());
    // Like a paste, a drop is a step of the undo history of its own.
    if (!hasSelectedText())
        EndUndoStep();
    QLineEdit::dropEvent(&taken);
    EndUndoStep();
    event->setDropAction(taken.dropAction());
    event->setAccepted(taken.isAccepted());
}

void OneLineInput::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection, where the system has one.
    if (event->button() == Qt::MiddleButton && !isReadOnly() && QApplication::clipboard()->supportsSelection()) {
        deselect();
        Paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void OneLineInput::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste (named as the field names it, shortcut aside) pastes
    // what the field takes.
    for (QAction* action : menu->actions()) {
        if (action->text().section(QChar(u'\t'), 0, 0) == QLineEdit::tr("&Paste")) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
        }
    }
    menu->popup(event->globalPos());
}

void OneLineInput::Paste(QClipboard::Mode mode)
{
    const QString text = Taken(QApplication::clipboard()->text(mode));
    if (text.isEmpty() && !hasSelectedText())
        return;
    // Replacing a selection begins a step by itself.
    if (!hasSelectedText())
        EndUndoStep();
    insert(text);
    EndUndoStep();
}

void OneLineInput::EndUndoStep()
{
    // A move of the cursor ends the step; it comes back where it was.
    const int at = cursorPosition();
    if (text().isEmpty())
        return;
    setCursorPosition(at == 0 ? static_cast<int>(text().size()) : 0);
    setCursorPosition(at);
}

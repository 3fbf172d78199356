#include "platform/vcl/long_line_pieces.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>

namespace {

// Longer lines go into pieces of at most this many characters: each laid
// out within milliseconds even without a break opportunity, and many lines
// long, so a line ends early only once in hundreds.
constexpr qsizetype kPieceChars = 16384;

// The length of the piece that starts `rest`: up to its last line break
// opportunity in its second half, else to its last character boundary.
qsizetype PieceLength(QStringView rest)
{
    const QStringView window = rest.left(kPieceChars);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, window.data(), window.size());
    breaks.toEnd();
    const qsizetype opportunity = breaks.toPreviousBoundary();
    if (opportunity >= kPieceChars / 2)
        return opportunity;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, window.data(), window.size());
    characters.toEnd();
    const qsizetype boundary = characters.toPreviousBoundary();
    return boundary > 0 ? boundary : window.size();
}

// A character of the document as the editor's plain text gives it.
QChar PlainCharacter(QChar c)
{
    switch (c.unicode()) {
    case QChar::LineSeparator:
    case 0xfdd0:  // frame start and end marks
    case 0xfdd1: return QChar(u'\n');
    case QChar::Nbsp: return QChar(u' ');
    default: return c;
    }
}

} // namespace

LongLinePieces::LongLinePieces(QPlainTextEdit* editor) : editor_(editor)
{
    edits_ = QObject::connect(editor->document(), &QTextDocument::contentsChange, [this] { FollowChange(); });
}

LongLinePieces::~LongLinePieces()
{
    QObject::disconnect(edits_);
}

void LongLinePieces::Load(const QString& text, bool split)
{
    marks_.clear();
    beforeJoins_.clear();
    undoSteps_ = 0;
    QString shown;
    std::vector<int> breaks;
    if (split) {
        shown.reserve(text.size() + text.size() / (kPieceChars / 2) + 1);
        for (qsizetype lineStart = 0; lineStart <= text.size();) {
            qsizetype lineEnd = text.indexOf(QChar(u'\n'), lineStart);
            if (lineEnd < 0)
                lineEnd = text.size();
            QStringView rest = QStringView(text).mid(lineStart, lineEnd - lineStart);
            while (rest.size() > kPieceChars) {
                const qsizetype length = PieceLength(rest);
                shown += rest.left(length);
                breaks.push_back(static_cast<int>(shown.size()));
                shown += QChar(u'\n');
                rest = rest.mid(length);
            }
            shown += rest;
            if (lineEnd < text.size())
                shown += QChar(u'\n');
            lineStart = lineEnd + 1;
        }
    }
    // This also empties the undo history.
    editor_->setPlainText(breaks.empty() ? text : shown);

    // Placed inside an edit block, a cursor does not lay out its line.
    QTextCursor batch(editor_->document());
    batch.beginEditBlock();
    Place(breaks);
    batch.endEditBlock();
    undoSteps_ = editor_->document()->availableUndoSteps();
    breaks_ = std::move(breaks);
}

void LongLinePieces::FollowChange()
{
    const QTextDocument* document = editor_->document();
    const int steps = document->availableUndoSteps();
    if (steps < undoSteps_) {
        // An undo: the state it comes back to has the breaks it had then,
        // those that the undone steps joined among them. (A cursor placed
        // while the document reports a change lays out nothing.) Where it
        // joined none, the text it puts back may have left a mark's cursor
        // before the break behind, as the removal it undoes chose; the one
        // after the break stays right.
        if (const auto kept = beforeJoins_.find(steps); kept != beforeJoins_.end()) {
            Place(kept->second);
        } else {
            for (Mark& mark : marks_)
                mark.before.setPosition(mark.after.position() - 1);
        }
    } else {
        // A new step, or a redo, which joins again what its step joined.
        // A new edit that went into the last step (a Delete after a Delete)
        // changed the state that step leaves: breaks kept for it, from a
        // join since undone and forgotten, no longer hold.
        const std::size_t held = marks_.size();
        DropJoined();
        if (document->availableRedoSteps() == 0) {
            const auto changed = steps == undoSteps_ ? beforeJoins_.lower_bound(undoSteps_)
                                                     : beforeJoins_.upper_bound(undoSteps_);
            beforeJoins_.erase(changed, beforeJoins_.end());
        }
        if (marks_.size() != held)
            beforeJoins_[undoSteps_] = breaks_;
    }
    undoSteps_ = steps;
    breaks_ = Breaks();
}

void LongLinePieces::DropJoined()
{
    std::erase_if(marks_, [](const Mark& mark) { return mark.after.position() - mark.before.position() != 1; });
}

void LongLinePieces::Place(const std::vector<int>& breaks)
{
    QTextDocument* document = editor_->document();
    marks_.clear();
    for (int position : breaks) {
        Mark mark{QTextCursor(document), QTextCursor(document)};
        mark.before.setPosition(position);
        mark.after.setPosition(position + 1);
        mark.after.setKeepPositionOnInsert(true);
        marks_.push_back(std::move(mark));
    }
}

std::vector<int> LongLinePieces::Breaks() const
{
    std::vector<int> positions;
    positions.reserve(marks_.size());
    for (const Mark& mark : marks_)
        positions.push_back(mark.before.position());
    return positions;
}

bool LongLinePieces::IsPieceBreak(int position) const
{
    const std::vector<int> breaks = Breaks();
    return std::binary_search(breaks.begin(), breaks.end(), position);
}

int LongLinePieces::TextOffset(int position) const
{
    const std::vector<int> breaks = Breaks();
    return position - static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), position) - breaks.begin());
}

int LongLinePieces::Position(int offset) const
{
    int position = offset;
    for (int pieceBreak : Breaks()) {
        if (pieceBreak >= position)
            break;
        ++position;
    }
    return position;
}

QString LongLinePieces::Text(int from, int to) const
{
    // Block by block: a cursor placed to select the text would lay out its
    // lines, and the document's whole text is more than a part needs.
    const std::vector<int> breaks = Breaks();
    QString text;
    text.reserve(to - from);
    for (QTextBlock block = editor_->document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int start = block.position();
        const QString content = block.text();
        const int end = start + static_cast<int>(content.size());  // where its break lies
        for (int position = std::max(from, start); position < std::min(to, end); ++position)
            text += PlainCharacter(content.at(position - start));
        if (end < to && !std::binary_search(breaks.begin(), breaks.end(), end))
            text += QChar(u'\n');
    }
    return text;
}

// A wrapping memo's document holds a very long line as several blocks
// ("pieces"), so that showing it takes time linear in its length: the editor
// lays out a block whole, in worse than linear time for a long run without a
// break opportunity, and lays out only the blocks in view. The block breaks
// between pieces are no line breaks of the text. Each is marked by a pair of
// cursors around it, which the document keeps in place through every edit;
// once they no longer hold exactly the break between them, it is gone (the
// pieces were joined) and the mark is dropped. Internal to the layer.
#pragma once

#include <QMetaObject>
#include <QTextCursor>

#include <vector>

class QPlainTextEdit;

class LongLinePieces {
public:
    explicit LongLinePieces(QPlainTextEdit* editor);
    ~LongLinePieces();
    LongLinePieces(const LongLinePieces&) = delete;
    LongLinePieces& operator=(const LongLinePieces&) = delete;

    // Replaces the editor's whole text ("\n" between lines), long lines in
    // pieces when `split`. Undo stays off while there are pieces: it would
    // bring a joined piece break back as a line break.
    void Load(const QString& text, bool split);
    // The text from document position `from` to `to`, "\n" for line breaks
    // and nothing for piece breaks.
    QString Text(int from, int to) const;
    // Whether the document character at `position` is a piece break.
    bool IsPieceBreak(int position) const;

private:
    struct Mark {
        QTextCursor before;  // moves on with text inserted at it
        QTextCursor after;   // stays before text inserted at it
    };

    void DropJoined();
    // The positions of the piece breaks, in order.
    std::vector<int> Breaks() const;

    QPlainTextEdit* editor_;
    std::vector<Mark> marks_;  // in document order
    QMetaObject::Connection edits_;
};

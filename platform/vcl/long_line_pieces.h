// A wrapping memo's document holds a very long line as several blocks
// ("pieces"), so that showing it takes time linear in its length: the editor
// lays out a block whole, in worse than linear time for a long run without a
// break opportunity, and lays out only the blocks in view. The block breaks
// between pieces are no line breaks of the text. Each is marked by a pair of
// cursors around it, which the document keeps in place through every edit;
// once they no longer hold exactly the break between them, it is gone (the
// pieces were joined) and the mark is dropped. An undo that brings joined
// breaks back brings their marks back with them. Internal to the layer.
#pragma once

#include <QMetaObject>
#include <QTextCursor>

#include <map>
#include <vector>

class QPlainTextEdit;

class LongLinePieces {
public:
    explicit LongLinePieces(QPlainTextEdit* editor);
    ~LongLinePieces();
    LongLinePieces(const LongLinePieces&) = delete;
    LongLinePieces& operator=(const LongLinePieces&) = delete;

    // Replaces the editor's whole text ("\n" between lines), long lines in
    // pieces when `split`. The undo history starts afresh: the program's
    // text is no step of it.
    void Load(const QString& text, bool split);
    // The text from document position `from` to `to`, "\n" for line breaks
    // and nothing for piece breaks.
    QString Text(int from, int to) const;
    // Whether the document character at `position` is a piece break.
    bool IsPieceBreak(int position) const;
    // Where document position `position` lies in the text, and the document
    // position (before any piece break there) of the place `offset`
    // characters into the text.
    int TextOffset(int position) const;
    int Position(int offset) const;

private:
    struct Mark {
        QTextCursor before;  // moves on with text inserted at it
        QTextCursor after;   // stays before text inserted at it
    };

    // After each change of the document.
    void FollowChange();
    void DropJoined();
    void Place(const std::vector<int>& breaks);
    // The positions of the piece breaks, in order.
    std::vector<int> Breaks() const;

    QPlainTextEdit* editor_;
    std::vector<Mark> marks_;  // in document order
    // The undo history's position after the last change, and the breaks then.
    int undoSteps_ = 0;
    std::vector<int> breaks_;
    // The breaks of each state of the undo history that a step left by
    // joining pieces, by the history's position in that state.
    std::map<int, std::vector<int>> beforeJoins_;
    QMetaObject::Connection edits_;
};

// The memo's editor widget: plain text whose user input stops at a limit of
// code page 936 bytes, a line break counting two. Internal to the layer.
#pragma once

#include "platform/vcl/long_line_pieces.h"

#include <QPlainTextEdit>

// The text's length in code page 936 bytes, each "\n" counting two (CR LF).
int Cp936ByteLength(const QString& text);
// The longest start of `text` whose length fits in `room` bytes, whole
// characters only.
QString FitToByteLimit(const QString& text, int room);

class MemoEditor : public QPlainTextEdit {
public:
    MemoEditor();
    // 0: no limit.
    void SetByteLimit(int limit) { limit_ = limit; }
    // The whole text, "\n" between lines.
    QString Text() const;
    void SetText(const QString& text);
    void SetWordWrap(bool wordWrap);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString SelectedText() const;
    // Backspace and Delete (with Ctrl too) next to a piece break remove
    // what lies beyond it, and the arrow keys step over it, as over no
    // character.
    void JoinPiecesAt(int position);
    // Whether a piece break is all that lies between the two positions.
    bool OnlyPieceBreakBetween(int a, int b) const;

    // Bytes still free once the selection is replaced; a large number when
    // there is no limit.
    int Room() const;

    int limit_ = 0;
    LongLinePieces pieces_{this};
};

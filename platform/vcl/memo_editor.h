// The memo's editor widget: plain text whose user input stops at a limit of
// code page 936 bytes, a line break counting two, and goes in as the code
// page holds it. Internal to the layer.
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
    // Sets the text as the program gives it: whole, and no step to undo.
    void SetText(const QString& text);
    void SetWordWrap(bool wordWrap);
    // Puts `text` in place of the selection as the user's input: line ends
    // as breaks, each character the code page lacks as "?", and as much as
    // the limit leaves room for.
    void InsertAsTyped(const QString& text);
    // How the text's places meet the document's positions, which count the
    // breaks between pieces of a long line too.
    const LongLinePieces& Pieces() const { return pieces_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString SelectedText() const;
    // Whether a piece break is all that lies between the two positions.
    bool OnlyPieceBreakBetween(int a, int b) const;

    // Bytes still free once the selection is replaced; a large number when
    // there is no limit.
    int Room() const;
    // The bytes of the text beside the selection, counted only until they
    // pass `cap`.
    int BytesBesideSelection(int cap) const;

    int limit_ = 0;
    LongLinePieces pieces_{this};
};

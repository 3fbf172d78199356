#include "platform/vcl/one_line_input.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

bool IsLineBreak(QChar c)
{
    return c == QChar(u'\r') || c == QChar(u'\n');
}

// Every change of the field's text passes here, whichever way the user made
// it (keys, the clipboard, a drop, an input method).
class OneLineValidator : public QValidator {
public:
    explicit OneLineValidator(QLineEdit* edit) : QValidator(edit), held_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { held_ = text; });
    }

    State validate(QString& input, int& cursor) const override
    {
        // The text just put in ends at the cursor and starts where the new
        // text first differs from the old; a line break that the program
        // set before it stays.
        const qsizetype common = std::min<qsizetype>(cursor, held_.size());
        qsizetype start = 0;
        while (start < common && input[start] == held_[start])
            ++start;
        for (qsizetype i = start; i < cursor; ++i) {
            if (IsLineBreak(input[i])) {
                input.remove(i, cursor - i);
                cursor = static_cast<int>(i);
                break;
            }
        }
        return Acceptable;
    }

private:
    QString held_;
};

} // namespace

void MakeOneLineInput(QLineEdit* edit)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new OneLineValidator(edit));
}

void SetProgramText(QLineEdit* edit, const QString& text)
{
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

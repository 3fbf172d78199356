// A memo as the description box is (200-byte limit, wrapped lines) on a shown
// window, holding a description of one line of 0 bytes to 10 MB, with and
// without break opportunities. For each, prints the median time of a typed
// key at the end of the text (refused once the text is beyond the limit),
// of a Backspace, and of Ctrl+A with Delete and then Ctrl+Z on the whole text.
#include "bench/common/monotonic_clock.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

// Milliseconds that `action` takes.
template <typename Action>
double Time(Action action)
{
    const long long start = MonotonicNs();
    action();
    return static_cast<double>(MonotonicNs() - start) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string Repeated(const std::string& part, std::size_t length)
{
    std::string text;
    text.reserve(length + part.size());
    while (text.size() < length)
        text += part;
    text.resize(length);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    Application->Initialize();
    TForm form(nullptr);
    form.SetBounds(0, 0, 480, 240);
    TMemo memo(nullptr);
    memo.SetParent(&form);
    memo.SetAlign(alClient);
    memo.SetMaxLength(200);
    form.Show();
    Application->ProcessMessages();
    auto* editor = static_cast<QPlainTextEdit*>(memo.Widget());
    editor->setFocus();

    std::printf("%-10s %-7s %12s %12s %16s %12s\n", "size", "text", "key ms", "Backspace ms", "Ctrl+A,Del ms", "Ctrl+Z ms");
    for (std::size_t size : {std::size_t(0), std::size_t(150), std::size_t(1) << 20, std::size_t(10) << 20}) {
        for (const char* kind : {"words", "one run"}) {
            const std::string text = Repeated(kind[0] == 'w' ? "abcdefgh " : "a", size);
            memo.SetText(String(text));
            editor->moveCursor(QTextCursor::End);
            Application->ProcessMessages();
            std::vector<double> typed, erased;
            for (int i = 0; i < keys; ++i) {
                typed.push_back(Time([&] { Press(editor, Qt::Key_X, Qt::NoModifier, "x"); }));
                erased.push_back(Time([&] { Press(editor, Qt::Key_Backspace); }));
            }
            const Integer held = memo.Text().Length();
            const double cleared = Time([&] {
                Press(editor, Qt::Key_A, Qt::ControlModifier);
                Press(editor, Qt::Key_Delete);
            });
            const double undone = Time([&] { Press(editor, Qt::Key_Z, Qt::ControlModifier); });
            if (held > 0 && memo.Text().Length() != held)
                std::fprintf(stderr, "the undo did not bring the %lld bytes back\n", static_cast<long long>(held));
            std::printf("%-10zu %-7s %12.3f %12.3f %16.1f %12.1f\n", size, kind, Median(typed), Median(erased), cleared,
                        undone);
        }
    }
    return 0;
}

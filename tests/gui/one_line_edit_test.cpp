// The one-line boxes (an edit box, the edit field of a drop-down box) take
// what a Windows one-line edit field takes: of a text typed, pasted, dropped
// or committed by an input method, only what comes before its first line
// break; and text of any length.
#include "gui_fixture.h"

#include "platform/vcl/stdctrls.h"
#include "tests/support/keyboard_input.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <functional>

namespace {

using testsupport::Paste;
using testsupport::Type;

// A shown window with an edit box and an editable drop-down box.
class OneLineBoxTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        edit = std::make_unique<TEdit>(nullptr);
        edit->SetParent(form.get());
        edit->SetBounds(8, 8, 200, 21);
        combo = std::make_unique<TComboBox>(nullptr);
        combo->SetParent(form.get());
        combo->SetBounds(8, 40, 200, 21);
        for (const char* row : {"广告传播", "农业"})
            combo->Items()->Add(Cp936(row));
        form->SetBounds(0, 0, 240, 120);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        combo.reset();
        edit.reset();
        form.reset();
        GuiTest::TearDown();
    }

    // The boxes under test, each with the widget a user types into.
    struct Box {
        const char* name;
        TWinControl* control;
        QLineEdit* field;
    };
    std::vector<Box> Boxes()
    {
        return {{"edit box", edit.get(), static_cast<QLineEdit*>(edit->Widget())},
                {"drop-down box", combo.get(), static_cast<QComboBox*>(combo->Widget())->lineEdit()}};
    }

    // Clicks into the box, as a user does before typing; the widget that then
    // has the keyboard focus gets the keys.
    static QWidget* Focus(const Box& box) { return testsupport::ClickInto(box.field); }

    std::unique_ptr<TForm> form;
    std::unique_ptr<TEdit> edit;
    std::unique_ptr<TComboBox> combo;
};

void Drop(QLineEdit* field, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPointF end(field->width() - 4, field->height() / 2);
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
}

void Commit(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

TEST_F(OneLineBoxTest, InputKeepsWhatComesBeforeTheFirstLineBreak)
{
    struct Case {
        const char* what;
        QString before;
        std::function<void(QWidget* focused, QLineEdit* field)> input;
        QString after;
    };
    const Case cases[] = {
        {"paste of three lines", "", [](QWidget* w, QLineEdit*) { Paste(w, "First\nSecond\r\nThird"); }, "First"},
        {"paste after text", "abc", [](QWidget* w, QLineEdit*) { Paste(w, "中文\r\n第二行"); }, "abc中文"},
        {"paste that starts with a break", "abc", [](QWidget* w, QLineEdit*) { Paste(w, "\r\nX"); }, "abc"},
        {"paste with a lone CR", "", [](QWidget* w, QLineEdit*) { Paste(w, "A\rB"); }, "A"},
        {"paste into the middle", "abcdef",
         [](QWidget* w, QLineEdit* field) {
             field->setCursorPosition(3);
             Paste(w, "X\nY");
         },
         "abcXdef"},
        {"paste over a selection", "old text",
         [](QWidget* w, QLineEdit* field) {
             field->selectAll();
             Paste(w, "New\nLine");
         },
         "New"},
        {"drop", "abc", [](QWidget*, QLineEdit* field) { Drop(field, "Dropped\ntext"); }, "abcDropped"},
        {"input method", "", [](QWidget* w, QLineEdit*) { Commit(w, "输入\n法"); }, "输入"},
        {"keys with Enter between", "", [](QWidget* w, QLineEdit*) { Type(w, "ab\ncd"); }, "abcd"},
    };
    for (const Box& box : Boxes()) {
        for (const Case& c : cases) {
            box.control->SetText(Cp936(c.before.toStdString()));
            QWidget* focused = Focus(box);
            c.input(focused, box.field);
            EXPECT_EQ(Cp936ToUtf8(box.control->Text()), c.after.toStdString()) << box.name << ": " << c.what;
        }
    }
}

TEST_F(OneLineBoxTest, PasteOverAChosenRowLeavesNoRowChosen)
{
    combo->SetItemIndex(1);
    const Box box = Boxes()[1];
    QWidget* focused = Focus(box);
    box.field->selectAll();
    Paste(focused, "Typed\nkind");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text().bytes(), "Typed");
}

// Text that the program sets is taken whole; a break in it stays when the
// user adds to it, wherever the addition goes.
TEST_F(OneLineBoxTest, ProgramTextKeepsItsLineBreaks)
{
    struct Case {
        const char* set;
        Qt::Key place;  // pressed before the paste
        QString pasted;
        const char* after;
    };
    const Case cases[] = {
        {"Ti\rtle", Qt::Key_End, "X\nY", "Ti\rtleX"},
        {"a\rb", Qt::Key_Home, "a\rX", "aa\rb"},
        {"a\nb", Qt::Key_Home, "a\n", "aa\nb"},
    };
    for (const Box& box : Boxes()) {
        for (const Case& c : cases) {
            box.control->SetText(c.set);
            EXPECT_EQ(box.control->Text().bytes(), c.set) << box.name;
            QWidget* focused = Focus(box);
            QTest::keyClick(focused, c.place);
            Paste(focused, c.pasted);
            EXPECT_EQ(box.control->Text().bytes(), c.after) << box.name << ": " << c.set;
        }
    }
}

// Opens the field's menu as a right click does and chooses Paste in it by
// its accelerator.
void PasteFromMenu(QLineEdit* field, const QString& text)
{
    QApplication::clipboard()->setText(text);
    const QPoint at(field->width() / 2, field->height() / 2);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &rightClick);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "the right click opened no menu";
    QTest::keyClick(menu, Qt::Key_P);
}

// Of a text that goes in cut at its line break, what goes in is one step of
// the box's undo history: Ctrl+Z takes it out, Ctrl+Y puts it back.
TEST_F(OneLineBoxTest, ACutInputIsOneStepToUndoAndRedo)
{
    struct Case {
        const char* what;
        std::function<void(QWidget* focused, QLineEdit* field)> input;
        QString after;
    };
    const Case cases[] = {
        {"paste", [](QWidget* w, QLineEdit*) { Paste(w, "X\nY"); }, "abcX"},
        {"paste over a selection",
         [](QWidget* w, QLineEdit*) {
             QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
             Paste(w, "New\nLine");
         },
         "New"},
        {"paste then a typed letter",
         [](QWidget* w, QLineEdit*) {
             Paste(w, "X\nY");
             Type(w, "z");
             QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
         },
         "abcX"},
        {"paste from the menu", [](QWidget*, QLineEdit* field) { PasteFromMenu(field, "M\nN"); }, "abcM"},
        {"drop", [](QWidget*, QLineEdit* field) { Drop(field, "Dropped\ntext"); }, "abcDropped"},
    };
    for (const Box& box : Boxes()) {
        for (const Case& c : cases) {
            box.control->SetText("");
            QWidget* focused = Focus(box);
            Type(focused, "abc");
            c.input(focused, box.field);
            EXPECT_EQ(box.field->text(), c.after) << box.name << ": " << c.what;
            QTest::keyClick(focused, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(box.field->text(), "abc") << box.name << ": " << c.what << ", Ctrl+Z";
            QTest::keyClick(focused, Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(box.field->text(), c.after) << box.name << ": " << c.what << ", Ctrl+Y";
        }
    }
}

// A character that code page 936 lacks shows as "?" as soon as it goes in,
// as the box will send and save it.
TEST_F(OneLineBoxTest, CharactersTheCodePageLacksShowAsQuestionMarks)
{
    struct Case {
        const char* what;
        std::function<void(QWidget* focused, QLineEdit* field)> input;
        QString shown;
    };
    const Case cases[] = {
        {"typed emoji", [](QWidget* w, QLineEdit*) { Type(w, "a😀b"); }, "a?b"},
        {"typed Hangul", [](QWidget* w, QLineEdit*) { Type(w, "한中"); }, "?中"},
        {"paste", [](QWidget* w, QLineEdit*) { Paste(w, "站点😀한\n第二行"); }, "站点??"},
        {"drop", [](QWidget*, QLineEdit* field) { Drop(field, "😀x"); }, "?x"},
        {"input method", [](QWidget* w, QLineEdit*) { Commit(w, "한글"); }, "??"},
    };
    for (const Box& box : Boxes()) {
        for (const Case& c : cases) {
            box.control->SetText("");
            c.input(Focus(box), box.field);
            EXPECT_EQ(box.field->text(), c.shown) << box.name << ": " << c.what;
            EXPECT_EQ(Cp936ToUtf8(box.control->Text()), c.shown.toStdString()) << box.name << ": " << c.what;
        }
    }
}

TEST_F(OneLineBoxTest, TextLongerThan32767CharactersIsKeptWhole)
{
    const QString pasted(40000, QChar(u'p'));
    const std::string set(40000, 's');
    for (const Box& box : Boxes()) {
        box.control->SetText("");
        Paste(Focus(box), pasted);
        EXPECT_EQ(box.control->Text().Length(), 40000) << box.name << ": pasted";
        Type(QApplication::focusWidget(), "t");
        EXPECT_EQ(box.control->Text().Length(), 40001) << box.name << ": typed after it";

        box.control->SetText(String(set));
        EXPECT_EQ(box.control->Text().bytes(), set) << box.name << ": set by the program";
    }
}

} // namespace

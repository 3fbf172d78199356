/*
 * Tests TComboBox and TCheckListBox, first as bare objects and then on a shown form driven with
 * real key and mouse events. Fill gives every list the same three rows, 0 to 2, and several
 * expectations depend on that count. FocusedComboBox shows a form, records the box's OnKeyDown
 * calls in `keys`, and gives the box the focus with a click before any key is sent. OpenDropDown
 * builds on it to open the drop-down list with F4. CheckListBoxInput shows a check list with row 0
 * highlighted, and sums up its state as one string after each click or key.
 */
#include "gui_fixture.h"

#include "platform/vcl/checklst.h"
#include "platform/vcl/stdctrls.h"
#include "tests/support/keyboard_input.h"
#include "tests/support/tick_box.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace {

using ComboBoxTest = GuiTest;

// Three rows, indices 0 to 2, so index 3 is the first one out of range.
void Fill(TStrings* items)
{
    for (const char* text : {"广告传播", "农业", "建筑及装饰"})
        items->Add(Cp936(text));
}

TEST_F(ComboBoxTest, ItemIndexChoosesARowOrNone)
{
    TComboBox kind(nullptr);
    Fill(kind.Items());
    EXPECT_EQ(kind.ItemIndex(), -1);
    EXPECT_EQ(kind.Text(), String());

    struct Case {
        Integer index;
        Integer chosen;
        const char* text;
    };
    // The cases run in order. Index 3 after index 1 shows that an out-of-range index clears an
    // earlier choice to -1 and empty text, rather than keeping it. The same holds for 99, while -1
    // clears on purpose.
    for (const Case& c : {Case{1, 1, "农业"}, Case{3, -1, ""}, Case{0, 0, "广告传播"}, Case{-1, -1, ""}, Case{99, -1, ""}}) {
        kind.SetItemIndex(c.index);
        EXPECT_EQ(kind.ItemIndex(), c.chosen) << c.index;
        EXPECT_EQ(kind.Text(), Cp936(c.text)) << c.index;
    }
}

// A combo box on a shown window, with the keyboard focus given to it as a
// click into its edit field gives it; keys go where the focus is.
class FocusedComboBox : public GuiTest {
protected:
    // Derives from TObject so a TKeyEvent can bind to its KeyDown. It records each call's key code
    // and shift state, one entry per call.
    struct Keys : TObject {
        std::vector<std::pair<Word, TShiftState>> keys;
        void KeyDown(TObject*, Word& key, TShiftState shift) { keys.emplace_back(key, shift); }
    } keys;

    void SetUp() override
    {
        GuiTest::SetUp();
        // The form is owned by Application, so GuiTest::TearDown deletes it along with the box it
        // owns.
        form = new TForm(Application);
        box = new TComboBox(form);
        box->SetParent(form);
        Fill(box->Items());
        box->OnKeyDown = TKeyEvent(&keys, &Keys::KeyDown);
        form->Show();
        testsupport::ClickInto(static_cast<QComboBox*>(box->Widget())->lineEdit());
        // Keys are sent to whichever widget has the focus, so without this check every later
        // expectation would test the wrong widget.
        ASSERT_EQ(QApplication::focusWidget(), box->Widget()) << "the click did not give the box the focus";
    }

    // As the keyboard sends it: to the widget that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends to the focused widget rather than to the box, so a key only reaches the box the
        // way a real keystroke does.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    TForm* form = nullptr;
    TComboBox* box = nullptr;
};

TEST_F(FocusedComboBox, EachKeyRunsOnKeyDownOnceWithItsCodeAndShiftState)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Word code;
        TShiftState shift;
    };
    // Return and keypad Enter both give code 13, and Shift, Ctrl and Alt become the matching
    // TShiftState bits.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
        {Qt::Key_Return, Qt::ShiftModifier, 13, ssShift},
        {Qt::Key_Return, Qt::ControlModifier, 13, ssCtrl},
        {Qt::Key_Return, Qt::AltModifier, 13, ssAlt},
        {Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier, 13, ssShift | ssCtrl},
        {Qt::Key_X, Qt::NoModifier, 'X', 0},
        {Qt::Key_Left, Qt::NoModifier, 0x25, 0},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B, 0},
        {Qt::Key_F5, Qt::NoModifier, 0x74, 0},
    };
    for (const Case& c : cases) {
        keys.keys.clear();
        Press(c.key, c.modifiers);
        // The modifier keys go down first, each a key of its own.
        std::erase_if(keys.keys, [](const auto& key) { return key.first >= 0x10 && key.first <= 0x12; });
        // Exactly one entry must remain after the modifier entries are removed, so a second
        // OnKeyDown call for one press fails the test.
        EXPECT_EQ(keys.keys, (std::vector<std::pair<Word, TShiftState>>{{c.code, c.shift}}))
            << "key " << std::hex << c.key << " with modifiers " << c.modifiers.toInt();
    }
}

TEST_F(FocusedComboBox, TypingLeavesNoRowChosenAndEnterAddsNoRow)
{
    // Chooses row 2, and End puts the cursor after its text, so the typed x is appended to that
    // row's text.
    box->SetItemIndex(2);
    Press(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), Cp936("建筑及装饰x"));

    Press(Qt::Key_Return);
    // Return must leave the row count at 3 and keep the typed text.
    EXPECT_EQ(box->Items()->Count(), 3);
    EXPECT_EQ(box->Text(), Cp936("建筑及装饰x"));

    // The program's own text chooses no row either.
    box->SetText(Cp936("农业"));
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), Cp936("农业"));
}

// A key the box leaves to its parents reaches no other control's handler.
TEST_F(FocusedComboBox, TheWindowAroundTheBoxSeesNoneOfItsKeys)
{
    Keys formKeys;
    // A second recorder on the form. Return and Escape each reach the box once and never reach the
    // form.
    form->OnKeyDown = TKeyEvent(&formKeys, &Keys::KeyDown);
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
    EXPECT_EQ(keys.keys.size(), 2u);
    EXPECT_TRUE(formKeys.keys.empty());
}

// The list the box opens with F4, as a user opens it from the keyboard.
class OpenDropDown : public FocusedComboBox {
protected:
    QAbstractItemView* OpenList()
    {
        // F4 is sent as a key press, and the test then waits until the drop-down's own window is
        // exposed.
        Press(Qt::Key_F4);
        QAbstractItemView* view = static_cast<QComboBox*>(box->Widget())->view();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view->window())) << "F4 opened no list";
        return view;
    }
    // Concatenates the selected rows' numbers: "1" means exactly row 1 is selected, and "" means
    // none.
    static std::string Highlighted(const QAbstractItemView* view)
    {
        std::string rows;
        for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
            rows += std::to_string(index.row());
        return rows;
    }
};

// Like a Windows drop-down, the open list always highlights the row that
// Enter or a click chooses, whatever modifier is held.
TEST_F(OpenDropDown, TheOpenListKeepsItsHighlightAndAClickWithAModifierChoosesTheRow)
{
    const Qt::KeyboardModifiers modifiers[] = {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier,
                                               Qt::ControlModifier | Qt::ShiftModifier};
    for (const Qt::KeyboardModifiers modifier : modifiers) {
        SCOPED_TRACE("modifiers " + std::to_string(modifier.toInt()));
        // Reset each round, because the previous round's click chose row 2.
        box->SetItemIndex(1);
        QAbstractItemView* view = OpenList();
        EXPECT_EQ(Highlighted(view), "1");
        // Space with the modifier held must not change the highlight.
        QTest::keyClick(view, Qt::Key_Space, modifier);
        EXPECT_EQ(Highlighted(view), "1") << "Space with the modifier";
        const QPoint row = view->visualRect(view->model()->index(1, 0)).center();
        // Press on row 1, move to row 2 and release there. The release must close the list and
        // choose row 2, whatever modifier is held.
        QTest::mousePress(view->viewport(), Qt::LeftButton, modifier, row);
        EXPECT_EQ(Highlighted(view), "1") << "pressed on the highlighted row";
        const QPoint other = view->visualRect(view->model()->index(2, 0)).center();
        QTest::mouseMove(view->viewport(), other);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifier, other);
        EXPECT_FALSE(view->isVisible()) << "the click left the list open";
        EXPECT_EQ(box->ItemIndex(), 2);
        EXPECT_EQ(box->Text(), Cp936("建筑及装饰"));
    }
}

// The rows are as high as the box's font with air above and below, and the
// open list shows whole rows.
TEST_F(OpenDropDown, RowsAreTheFontsHeightWithAirAndTheListShowsWholeRows)
{
    // With the 3 rows from SetUp this makes 25, so the list holds more rows than it shows.
    for (int i = 0; i < 22; ++i)
        box->Items()->Add(String("row " + std::to_string(i)));
    const QAbstractItemView* view = OpenList();
    ASSERT_EQ(view->font().pixelSize(), 12) << "not the 12-pixel Song-style font every control has by default";
    const int fontHeight = QFontMetrics(view->font()).height();
    ASSERT_EQ(view->model()->rowCount(), 25);
    // After the loop, shownBottom is the bottom of the last row whose top lies inside the
    // viewport. It must end exactly at the viewport's last pixel line, so no row is cut off.
    int shownBottom = -1;
    for (int row = 0; row < 25; ++row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // Each row is at least 14 pixels high and at least 2 pixels more than the font's height.
        EXPECT_GE(rect.height(), std::max(14, fontHeight + 2)) << "row " << row;
        if (rect.top() < view->viewport()->height())
            shownBottom = rect.bottom();
    }
    EXPECT_EQ(shownBottom, view->viewport()->height() - 1) << "the last row shown is cut";
}

using CheckListBoxTest = GuiTest;

TEST_F(CheckListBoxTest, RowsStartUntickedAndABadRowIsAListError)
{
    TCheckListBox list(nullptr);
    Fill(list.Items());
    EXPECT_EQ(list.ItemIndex(), -1);
    for (Integer i = 0; i < 3; ++i)
        EXPECT_FALSE(list.Checked(i));

    list.SetChecked(1, true);
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(static_cast<QListWidget*>(list.Widget())->item(1)->checkState(), Qt::Checked);

    // -1 and 3 lie just outside 0 to 2. Both the getter and the setter must throw, and the message
    // names the bad index.
    for (Integer bad : {-1, 3}) {
        try {
            list.Checked(bad);
            ADD_FAILURE() << "no error for row " << bad;
        } catch (const EListError& error) {
            EXPECT_EQ(error.Message(), String("List index out of bounds (" + std::to_string(bad) + ")"));
        }
        EXPECT_THROW(list.SetChecked(bad, true), EListError);
    }

    list.SetItemIndex(0);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_FALSE(list.Checked(0));  // highlighted, not ticked
    // Index 7 is out of range, so no row stays highlighted.
    list.SetItemIndex(7);
    EXPECT_EQ(list.ItemIndex(), -1);
}

// The list on a shown window, used with the mouse and the keyboard.
class CheckListBoxInput : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        form = new TForm(Application);
        list = new TCheckListBox(form);
        list->SetParent(form);
        Fill(list->Items());
        // Row 0 is highlighted before the form is shown, which is why every test starts at "0:
        // ---".
        list->SetItemIndex(0);
        form->Show();
        // Clicks and keys sent before the window is active might not reach the list.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget())) << "the window did not become active";
    }

    QListWidget* View() const { return static_cast<QListWidget*>(list->Widget()); }
    void ClickTickBox(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // Clicks at the centre of the row's tick box, a point the support helper computes from the
        // view.
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, modifiers, testsupport::TickBoxCentre(*View(), row));
    }
    void ClickText(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, modifiers, TextPoint(row));
    }
    QPoint TextPoint(int row) const
    {
        // A point 4 pixels in from the right end of the row's rectangle, at its vertical centre.
        const QRect rect = View()->visualItemRect(View()->item(row));
        return QPoint(rect.right() - 4, rect.center().y());
    }
    // Under the last row, where the list holds no row.
    QPoint BelowTheRows() const
    {
        const QRect last = View()->visualItemRect(View()->item(View()->count() - 1));
        return QPoint(last.center().x(), last.bottom() + 10);
    }
    static void PressSpace() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }

    // "highlighted row: ticks", the ticks as one letter a row.
    std::string State() const
    {
        std::string ticks;
        for (Integer i = 0; i < list->Items()->Count(); ++i)
            ticks += list->Checked(i) ? 'X' : '-';
        return std::to_string(list->ItemIndex()) + ": " + ticks;
    }

    TForm* form = nullptr;
    TCheckListBox* list = nullptr;
};

TEST_F(CheckListBoxInput, APressOnARowHighlightsItAndOnItsBoxTogglesTheTick)
{
    ASSERT_EQ(State(), "0: ---");
    enum Action { Box, Text, Space };
    struct Step {
        Action action;
        int row;
        const char* after;
    };
    // Starting from "0: ---", a click on row 2's box both highlights and ticks it, and a second
    // click unticks it. A click on the text only moves the highlight, and Space toggles the
    // highlighted row's tick.
    const Step steps[] = {
        {Box, 2, "2: --X"}, {Box, 2, "2: ---"}, {Box, 1, "1: -X-"}, {Text, 2, "2: -X-"},
        {Space, 2, "2: -XX"}, {Space, 2, "2: -X-"}, {Text, 1, "1: -X-"}, {Space, 1, "1: ---"},
    };
    for (const Step& step : steps) {
        if (step.action == Box)
            ClickTickBox(step.row);
        else if (step.action == Text)
            ClickText(step.row);
        else
            PressSpace();
        EXPECT_EQ(State(), step.after) << (step.action == Box ? "box" : step.action == Text ? "text" : "Space")
                                       << " of row " << step.row;
    }
    // The clicks must also have moved the keyboard focus to the list, since Space goes to the
    // focused widget.
    EXPECT_EQ(QApplication::focusWidget(), View()) << "the clicks gave the list the focus";
}

// A single-select list never loses its highlight to a click: a click with
// any modifier held highlights the row clicked, and one beside the rows
// keeps the highlight where it was.
TEST_F(CheckListBoxInput, AClickWithAnyModifierHighlightsTheRowClicked)
{
    const std::pair<Qt::KeyboardModifiers, const char*> modifiers[] = {
        {Qt::ControlModifier, "Ctrl"}, {Qt::ShiftModifier, "Shift"}, {Qt::AltModifier, "Alt"},
        {Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift"}, {Qt::NoModifier, "none"}};
    for (const auto& [modifier, name] : modifiers) {
        SCOPED_TRACE(name);
        // Each modifier starts from row 0 highlighted, and the ticks are cleared at the end of the
        // round.
        list->SetItemIndex(0);
        ClickText(0, modifier);
        EXPECT_EQ(State(), "0: ---") << "the highlighted row's text";
        ClickText(2, modifier);
        EXPECT_EQ(State(), "2: ---") << "another row's text";
        ClickTickBox(2, modifier);
        EXPECT_EQ(State(), "2: --X") << "the highlighted row's box";
        ClickTickBox(1, modifier);
        EXPECT_EQ(State(), "1: -XX") << "another row's box";
        // A click below the rows leaves both the highlight and the ticks unchanged.
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, modifier, BelowTheRows());
        EXPECT_EQ(State(), "1: -XX") << "beside the rows";
        // Pressed on a row and let go beside the rows.
        QTest::mousePress(View()->viewport(), Qt::LeftButton, modifier, TextPoint(0));
        QTest::mouseMove(View()->viewport(), BelowTheRows());
        QTest::mouseRelease(View()->viewport(), Qt::LeftButton, modifier, BelowTheRows());
        EXPECT_EQ(State(), "0: -XX") << "dragged off the rows";
        for (Integer i = 0; i < 3; ++i)
            list->SetChecked(i, false);
    }
}

TEST_F(CheckListBoxInput, SpaceWithoutAHighlightedRowTicksNothing)
{
    // The click gives the list the focus, so the Space below reaches it even after the highlight
    // is removed.
    ClickText(1);
    list->SetItemIndex(-1);
    PressSpace();
    EXPECT_EQ(State(), "-1: ---");
}

} // namespace

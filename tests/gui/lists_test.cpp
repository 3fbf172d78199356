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
    struct Keys : TObject {
        std::vector<std::pair<Word, TShiftState>> keys;
        void KeyDown(TObject*, Word& key, TShiftState shift) { keys.emplace_back(key, shift); }
    } keys;

    void SetUp() override
    {
        GuiTest::SetUp();
        form = new TForm(Application);
        box = new TComboBox(form);
        box->SetParent(form);
        Fill(box->Items());
        box->OnKeyDown = TKeyEvent(&keys, &Keys::KeyDown);
        form->Show();
        testsupport::ClickInto(static_cast<QComboBox*>(box->Widget())->lineEdit());
        ASSERT_EQ(QApplication::focusWidget(), box->Widget()) << "the click did not give the box the focus";
    }

    // As the keyboard sends it: to the widget that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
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
        EXPECT_EQ(keys.keys, (std::vector<std::pair<Word, TShiftState>>{{c.code, c.shift}}))
            << "key " << std::hex << c.key << " with modifiers " << c.modifiers.toInt();
    }
}

TEST_F(FocusedComboBox, TypingLeavesNoRowChosenAndEnterAddsNoRow)
{
    box->SetItemIndex(2);
    Press(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->Text(), Cp936("建筑及装饰x"));

    Press(Qt::Key_Return);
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
    form->OnKeyDown = TKeyEvent(&formKeys, &Keys::KeyDown);
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
    EXPECT_EQ(keys.keys.size(), 2u);
    EXPECT_TRUE(formKeys.keys.empty());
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
        list->SetItemIndex(0);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Widget())) << "the window did not become active";
    }

    QListWidget* View() const { return static_cast<QListWidget*>(list->Widget()); }
    void ClickTickBox(int row) const
    {
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, testsupport::TickBoxCentre(*View(), row));
    }
    void ClickText(int row) const
    {
        const QRect rect = View()->visualItemRect(View()->item(row));
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right() - 4, rect.center().y()));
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
    EXPECT_EQ(QApplication::focusWidget(), View()) << "the clicks gave the list the focus";
}

TEST_F(CheckListBoxInput, SpaceWithoutAHighlightedRowTicksNothing)
{
    ClickText(1);
    list->SetItemIndex(-1);
    PressSpace();
    EXPECT_EQ(State(), "-1: ---");
}

} // namespace

#include "gui_fixture.h"

#include "platform/vcl/checklst.h"
#include "platform/vcl/stdctrls.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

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

TEST_F(ComboBoxTest, TypingLeavesNoRowChosenAndEnterAddsNoRow)
{
    struct Keys : TObject {
        std::vector<Word> keys;
        void KeyDown(TObject*, Word& key, TShiftState) { keys.push_back(key); }
    } keys;
    TComboBox box(nullptr);
    Fill(box.Items());
    box.OnKeyDown = TKeyEvent(&keys, &Keys::KeyDown);
    box.SetItemIndex(2);
    QLineEdit* edit = static_cast<QComboBox*>(box.Widget())->lineEdit();

    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(edit, &x);
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), Cp936("建筑及装饰x"));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(box.Items()->Count(), 3);
    EXPECT_EQ(keys.keys, (std::vector<Word>{'X', 13}));

    // The program's own text chooses no row either.
    box.SetText(Cp936("农业"));
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), Cp936("农业"));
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

} // namespace

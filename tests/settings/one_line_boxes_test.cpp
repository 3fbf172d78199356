// What the user pastes into the one-line boxes comes back intact at the
// next start: no line break gets into the details file, a long title is kept
// whole, a paste cut at its break is undone, and what a box shows of a
// character the code page lacks is what is saved.
#include "tests/settings/settings_fixture.h"

#include "tests/support/keyboard_input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using testsupport::ClickInto;
using testsupport::Paste;
using testsupport::Type;

// Aim keys at a plain edit's own widget.
QWidget* FieldOf(TEdit* edit)
{
    return edit->Widget();
}

// The target is the line edit inside the QComboBox, so text goes into the typed text instead of
// choosing a row. lineEdit() is null for a non-editable combo.
QWidget* FieldOf(TComboBox* box)
{
    return static_cast<QComboBox*>(box->Widget())->lineEdit();
}

TEST_F(SettingsTest, PastedLineBreaksDoNotReachTheDetailsFile)
{
    Start();
    Paste(ClickInto(FieldOf(form->company)), "First\nSecond\r\nThird");
    Paste(ClickInto(FieldOf(form->website)), "/a\r\nb");
    Paste(ClickInto(FieldOf(form->email)), "web@example.cn\n");
    Paste(ClickInto(FieldOf(form->name)), "Li Lei\rWang");
    Paste(ClickInto(FieldOf(form->kind)), "Typed kind\nmore");
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), "First\r\nhttp:///a\r\nweb@example.cn\r\nLi Lei\r\n-1\r\n");

    Start();
    // No error box shows that the five lines were still five lines.
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(form->company->Text().bytes(), "First");
    EXPECT_EQ(form->website->Text().bytes(), "http:///a");
    EXPECT_EQ(form->email->Text().bytes(), "web@example.cn");
    EXPECT_EQ(form->name->Text().bytes(), "Li Lei");
    EXPECT_EQ(form->kind->ItemIndex(), -1);
}

TEST_F(SettingsTest, TitleOf40000BytesComesBackWhole)
{
    // 39996 single-byte 't' plus two double-byte code page 936 characters make 40000 bytes. Length
    // counts those bytes, so 40000 means nothing was cut.
    const std::string title = std::string(39996, 't') + Gbk("长标");
    Start();
    Paste(ClickInto(FieldOf(form->company)), QString::fromStdString(Cp936ToUtf8(String(title))));
    EXPECT_EQ(form->company->Text().Length(), 40000);
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), title + "\r\nhttp://\r\n\r\n\r\n0\r\n");

    Start();
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(form->company->Text().bytes(), title);
    // A second close must write the same bytes, so restoring does not shorten the title.
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), title + "\r\nhttp://\r\n\r\n\r\n0\r\n");
}

TEST_F(SettingsTest, APasteCutAtItsBreakIsUndoneAndRedone)
{
    Start();
    QWidget* title = ClickInto(FieldOf(form->company));
    Type(title, "abc");
    Paste(title, "X\nY");
    // Undoing the "X\nY" paste leaves "abc", which is the saved first line.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QWidget* kind = ClickInto(FieldOf(form->kind));
    // Selecting all makes the paste replace the text. The saved -1 shows that the redo restored
    // the typed text, since the default row is saved as 0.
    QTest::keyClick(kind, Qt::Key_A, Qt::ControlModifier);
    Paste(kind, "Typed\r\nkind");
    QTest::keyClick(kind, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(kind, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), "abc\r\nhttp://\r\n\r\n\r\n-1\r\n");
}

TEST_F(SettingsTest, WhatTheBoxesShowOfCharactersTheCodePageLacksIsWhatIsSaved)
{
    Start();
    Paste(ClickInto(FieldOf(form->company)), "站点😀");
    Type(ClickInto(FieldOf(form->name)), "李한");
    // The description is a QPlainTextEdit, reached directly rather than through FieldOf.
    Type(ClickInto(form->advert->Widget()), "描述😀");
    // Characters outside code page 936, here the emoji and the Hangul one, already show as "?",
    // and that same "?" is written to both files.
    EXPECT_EQ(static_cast<QLineEdit*>(FieldOf(form->company))->text(), "站点?");
    EXPECT_EQ(static_cast<QLineEdit*>(FieldOf(form->name))->text(), "李?");
    EXPECT_EQ(static_cast<QPlainTextEdit*>(form->advert->Widget())->toPlainText(), "描述?");
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), Gbk("站点?\r\nhttp://\r\n\r\n李?\r\n0\r\n"));
    EXPECT_EQ(ReadFile("postmemo.ini"), Gbk("描述?"));
}

} // namespace

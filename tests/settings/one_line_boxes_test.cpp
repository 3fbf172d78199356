// What the user pastes into the one-line boxes comes back intact at the
// next start: no line break gets into the details file, and a long title is
// kept whole.
#include "tests/settings/settings_fixture.h"

#include "tests/support/keyboard_input.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using testsupport::ClickInto;
using testsupport::Paste;

QWidget* FieldOf(TEdit* edit)
{
    return edit->Widget();
}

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
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(form->company->Text().bytes(), "First");
    EXPECT_EQ(form->website->Text().bytes(), "http:///a");
    EXPECT_EQ(form->email->Text().bytes(), "web@example.cn");
    EXPECT_EQ(form->name->Text().bytes(), "Li Lei");
    EXPECT_EQ(form->kind->ItemIndex(), -1);
}

TEST_F(SettingsTest, TitleOf40000BytesComesBackWhole)
{
    const std::string title = std::string(39996, 't') + Gbk("长标");
    Start();
    Paste(ClickInto(FieldOf(form->company)), QString::fromStdString(Cp936ToUtf8(String(title))));
    EXPECT_EQ(form->company->Text().Length(), 40000);
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), title + "\r\nhttp://\r\n\r\n\r\n0\r\n");

    Start();
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(form->company->Text().bytes(), title);
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), title + "\r\nhttp://\r\n\r\n\r\n0\r\n");
}

} // namespace

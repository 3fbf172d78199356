// What a close writes and the next start restores.
#include "tests/settings/settings_fixture.h"

namespace {

// SetUp removed both files, so the first start finds none and reports nothing.
TEST_F(SettingsTest, FirstStartWritesTheDefaultsAtClose)
{
    Start();
    EXPECT_EQ(TakeErrors(), Texts{});
    ASSERT_TRUE(CloseWindow());

    EXPECT_EQ(ReadFile("postinfo.ini"), "\r\nhttp://\r\n\r\n\r\n0\r\n");
    EXPECT_EQ(ReadFile("postinfo.ini").size(), 18u);
    EXPECT_EQ(ReadFile("postmemo.ini"), "");
    // No temporary file is left beside the two.
    EXPECT_EQ(FolderContents(), (Texts{"postinfo.ini", "postmemo.ini"}));
    EXPECT_EQ(TakeErrors(), Texts{});
}

TEST_F(SettingsTest, CloseAndStartAgainRestoresEveryDetail)
{
    // The double blank and the trailing blank must survive the round trip exactly.
    const std::string description = Gbk("第一行") + "\r\n" + Gbk("第二行 with  blanks ");
    Start();
    form->company->SetText(Cp936("星光网络"));
    form->website->SetText("http://www.example.cn/a b");
    form->email->SetText("web@example.cn");
    form->name->SetText(Cp936("张三"));
    // Row 7 is saved as the number 7 and restored as that row, with its text.
    form->kind->SetItemIndex(7);
    form->advert->SetText(String(description));
    ASSERT_TRUE(CloseWindow());

    EXPECT_EQ(ReadFile("postinfo.ini"),
              Gbk("星光网络") + "\r\nhttp://www.example.cn/a b\r\nweb@example.cn\r\n" + Gbk("张三") + "\r\n7\r\n");
    EXPECT_EQ(ReadFile("postmemo.ini"), description);

    Start();
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(form->company->Text().bytes(), Gbk("星光网络"));
    EXPECT_EQ(form->website->Text().bytes(), "http://www.example.cn/a b");
    EXPECT_EQ(form->email->Text().bytes(), "web@example.cn");
    EXPECT_EQ(form->name->Text().bytes(), Gbk("张三"));
    EXPECT_EQ(form->kind->ItemIndex(), 7);
    EXPECT_EQ(form->kind->Text().bytes(), Gbk("邮政电信"));
    EXPECT_EQ(form->advert->Text().bytes(), description);
}

TEST_F(SettingsTest, TypedCategoryComesBackAsNoRowAndAnEmptyBox)
{
    Start();
    form->kind->SetText(Cp936("自定义类目"));
    ASSERT_TRUE(CloseWindow());
    // Typed text matching no row is saved as -1. The typed text itself is not written anywhere.
    EXPECT_EQ(ReadFile("postinfo.ini"), "\r\nhttp://\r\n\r\n\r\n-1\r\n");

    Start();
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(form->kind->ItemIndex(), -1);
    // The next start selects no row, and the box shows nothing.
    EXPECT_EQ(form->kind->Text().bytes(), "");
}

TEST_F(SettingsTest, DescriptionBeyondTheBoxLimitIsRestoredAndWrittenBackWhole)
{
    std::string description;
    for (int i = 0; i < 150; ++i)
        description += Gbk("网");
    description += "\r\nend";
    WriteFile("postmemo.ini", description);

    Start();
    EXPECT_EQ(form->advert->Text().bytes(), description);
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postmemo.ini"), description);
}

// Details files with LF alone read like CR LF; the next close writes CR LF.
TEST_F(SettingsTest, LfOnlyDetailsFileIsWrittenBackWithCrLf)
{
    WriteFile("postinfo.ini", "T\nhttp://t.cn/\nt@t.cn\nWang\n3\n");
    Start();
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(form->company->Text().bytes(), "T");
    EXPECT_EQ(form->name->Text().bytes(), "Wang");
    EXPECT_EQ(form->kind->ItemIndex(), 3);
    ASSERT_TRUE(CloseWindow());
    // Each line read from LF-only input is written back with CR LF.
    EXPECT_EQ(ReadFile("postinfo.ini"), "T\r\nhttp://t.cn/\r\nt@t.cn\r\nWang\r\n3\r\n");
}

// A lone CR ends no line in the details file: the whole file is line 1.
TEST_F(SettingsTest, CrOnlyDetailsFileIsOneLine)
{
    WriteFile("postinfo.ini", "T\rhttp://t.cn/\rt@t.cn\rWang\r3\r");
    Start();
    // With one line there is no fifth line, so '' fails as a category and row 0 is chosen.
    EXPECT_EQ(TakeErrors(), Texts{"'' is not a valid integer value."});
    EXPECT_EQ(form->website->Text().bytes(), "");
    EXPECT_EQ(form->kind->ItemIndex(), 0);
}

// A description file's bytes and what its box and the next close must hold.
struct DescriptionLineEnds {
    const char* file;
    const char* restored;  // and written back at the next close
};

void PrintTo(const DescriptionLineEnds& c, std::ostream* out)
{
    *out << testing::PrintToString(std::string(c.file));
}

class DescriptionLineEndsTest : public SettingsTest, public testing::WithParamInterface<DescriptionLineEnds> {};

TEST_P(DescriptionLineEndsTest, EveryLineEndBecomesCrLf)
{
    WriteFile("postmemo.ini", GetParam().file);
    Start();
    EXPECT_EQ(form->advert->Text().bytes(), GetParam().restored);
    // All cases give three lines. A trailing line end adds no fourth, while "\r\r" yields an empty
    // middle line.
    EXPECT_EQ(form->advert->Lines()->Count(), 3);
    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postmemo.ini"), GetParam().restored);
}

INSTANTIATE_TEST_SUITE_P(Files, DescriptionLineEndsTest,
                         testing::Values(DescriptionLineEnds{"one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree"},
                                         DescriptionLineEnds{"one\ntwo\nthree", "one\r\ntwo\r\nthree"},
                                         DescriptionLineEnds{"one\rtwo\rthree", "one\r\ntwo\r\nthree"},
                                         DescriptionLineEnds{"one\r\rthree", "one\r\n\r\nthree"},
                                         DescriptionLineEnds{"one\ntwo\r\nthree\n", "one\r\ntwo\r\nthree\r\n"}));

} // namespace

// The results button: the highlighted engine's reply file, opened by the
// desktop's program for it.
#include "tests/submit/submit_fixture.h"
#include "tests/support/fake_opener.h"

#include <filesystem>
#include <string>

namespace {

// The opener is a fake that records its arguments; the current folder is
// a "work" folder of the test's own.
class ResultsTest : public SubmitTest {
protected:
    ResultsTest()
    {
        std::filesystem::create_directory(folder / "work");
        std::filesystem::current_path(folder / "work");
    }

    std::string Opened() { return opener_.Opened(); }

private:
    testsupport::FakeOpener opener_{folder / "bin"};
};

TEST_F(ResultsTest, OpensTheHighlightedEnginesReplyFileInTheCurrentFolder)
{
    const char* const files[] = {"yahoo.htm", "zjxwc.htm", "baidu.htm", "google.txt", "goyoyo.htm", "fm365.htm"};
    form->CheckListBox1->SetChecked(0, true);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        form->CheckListBox1->SetItemIndex(row);
        Press(form->SpeedButton6);
        // The file need not exist yet; the program says nothing of its own.
        EXPECT_EQ(Opened(), (folder / "work" / files[row]).string() + "\n");
        EXPECT_TRUE(form->SpeedButton6->Enabled());
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ResultsTest, WithoutAHighlightedRowAsksToChooseOne)
{
    form->CheckListBox1->SetItemIndex(-1);
    Press(form->SpeedButton6);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, TDialogRecord::Kind::ShowMessage);
    EXPECT_EQ(dialogs[0].text, Cp936("请先选择一个搜索引擎站点"));
    EXPECT_TRUE(form->SpeedButton6->Enabled());
}

} // namespace

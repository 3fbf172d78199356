// The results button: the highlighted engine's reply file, opened by the
// desktop's program for it.
#include "tests/submit/submit_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// A fake xdg-open first on PATH that records its arguments, one per line.
class ResultsTest : public SubmitTest {
protected:
    ResultsTest()
    {
        const std::filesystem::path bin = folder / "bin";
        std::filesystem::create_directory(bin);
        record_ = (folder / "opened").string();
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\n"
                                           "printf '%s\\n' \"$@\" > \"" << record_ << ".part\"\n"
                                           "mv \"" << record_ << ".part\" \"" << record_ << "\"\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin.string() + ":" + oldPath_).c_str(), 1);
        std::filesystem::create_directory(folder / "work");
        std::filesystem::current_path(folder / "work");
    }
    ~ResultsTest() override { ::setenv("PATH", oldPath_.c_str(), 1); }

    // What the opener was given; empty when it did not run within a while.
    std::string Opened()
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string opened = FileBytes(record_);
        std::filesystem::remove(record_);
        return opened;
    }

private:
    std::string record_;
    std::string oldPath_;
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

/*
 * Tests ShellExecuteA. For the open verb, in any case or none, it resolves the file against the
 * directory argument or the current folder, unless the file is absolute or has a scheme. It then
 * hands exactly that one argument to an opener. The fixture runs each test in a fresh work folder,
 * and its FakeOpener, built on the same scratch folder, records what the opener received; Recorded
 * reads that back. Results follow the Windows convention: above 32 on success, 31 when there is no
 * association, and 2 when the file is empty or null.
 */
#include "platform/win/shellapi.h"
#include "platform/vcl/system.h"
#include "tests/support/fake_opener.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The opener is a fake that records its arguments; the current folder is
// a "work" folder of the test's own.
class ShellExecuteTest : public ::testing::Test {
protected:
    // The current folder is saved so that TearDown can return to it; relative names in the cases
    // resolve against work.
    void SetUp() override
    {
        oldDirectory_ = fs::current_path();
        fs::create_directory(folder_ + "/work");
        fs::current_path(folder_ + "/work");
    }

    void TearDown() override { fs::current_path(oldDirectory_); }

    std::vector<std::string> Recorded() { return opener_.Arguments(); }

    // Declared before folder_ and opener_, which are built from its path; members are constructed
    // in declaration order, so this order is needed.
    const testsupport::UniqueFolder scratch_{"velnort-shell"};
    const std::string folder_ = scratch_.Path().string();
    testsupport::FakeOpener opener_{folder_};
    fs::path oldDirectory_;
};

TEST_F(ShellExecuteTest, OpenerReceivesExactlyTheTarget)
{
    const std::string work = folder_ + "/work";
    struct Case {
        const char* verb;
        std::string file;
        const char* directory;
        std::string expected;
    };
    // Relative names join the directory argument, or the work folder when that argument is empty
    // or null. Addresses with a scheme and absolute paths pass unchanged, and shell characters or
    // a leading dash arrive as one literal argument.
    const std::vector<Case> cases = {
        {"open", "baidu.htm", "", work + "/baidu.htm"},
        {"open", "google.txt", nullptr, work + "/google.txt"},
        {"Open", "mailto:someone@example.com", "", "mailto:someone@example.com"},
        {"open", "http://www.example.com/a b?x=1&y=$(touch pwned);`touch pwned`", "",
         "http://www.example.com/a b?x=1&y=$(touch pwned);`touch pwned`"},
        {"open", "-n", "", work + "/-n"},
        {"open", "it's \"a\" file; rm x.htm", "", work + "/it's \"a\" file; rm x.htm"},
        {"open", "a.htm", "/srv/replies", "/srv/replies/a.htm"},
        {"open", "a.htm", "sub", work + "/sub/a.htm"},
        {"open", "/abs/path.htm", "", "/abs/path.htm"},
        {nullptr, "c:x.htm", "", work + "/c:x.htm"},  // one letter is no scheme
        {"open", Cp936("结果.htm").bytes(), "", work + "/结果.htm"},
    };
    for (const Case& c : cases) {
        // Each call must deliver exactly one argument, the expected target, before the next case
        // runs.
        EXPECT_GT(ShellExecuteA(0, c.verb, c.file.c_str(), "", c.directory, SW_SHOW), 32u) << c.file;
        EXPECT_EQ(Recorded(), std::vector<std::string>{c.expected}) << c.file;
    }
    // Had a shell interpreted any case, touch would have created this file in work.
    EXPECT_FALSE(fs::exists(work + "/pwned"));
}

// Children of this process that ended and were never waited for.
int Zombies()
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // The command name in stat is parenthesised and may itself hold spaces or ')', so the
        // fields are read after the last ')'.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // The +2 skips the ')' and the blank that comes before the state letter.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        // Counts only zombies whose parent is this process, not those of other processes.
        count += state == 'Z' && parent == ::getpid();
    }
    return count;
}

TEST_F(ShellExecuteTest, FinishedOpenerLeavesNoZombie)
{
    ASSERT_GT(ShellExecuteA(0, "open", "baidu.htm", "", "", SW_SHOW), 32u);
    ASSERT_EQ(Recorded().size(), 1u);
    int zombies = 1;
    // Polls up to 200 times at 10 ms, about two seconds, and stops as soon as none remain.
    for (int i = 0; i < 200 && (zombies = Zombies()) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombies, 0);
}

TEST_F(ShellExecuteTest, NothingIsStartedForAnotherVerbOrNoFile)
{
    EXPECT_EQ(ShellExecuteA(0, "print", "baidu.htm", "", "", SW_SHOW), 31u);
    EXPECT_EQ(ShellExecuteA(0, "open", "", "", "", SW_SHOW), 2u);
    EXPECT_EQ(ShellExecuteA(0, "open", nullptr, "", "", SW_SHOW), 2u);
    // Gives an opener that was started in error time to record its arguments before Ran is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(opener_.Ran());
}

// The desktop's own opener (xdg-utils), not a stand-in: with no desktop
// session it hands an address to the browser that BROWSER names, here one
// that records what it got. The results button and the maker's pages rely
// on it being installed.
TEST_F(ShellExecuteTest, TheDesktopsOpenerHandsAnAddressToTheBrowser)
{
    ::setenv("PATH", opener_.OriginalPath().c_str(), 1);
    // The recording script becomes the browser, so Recorded shows the address the desktop's opener
    // passed on.
    const std::string browser = folder_ + "/browser";
    fs::copy_file(opener_.Script(), browser);
    fs::create_directory(folder_ + "/home");
    // Each variable's earlier value, or none, is kept so the loop at the end can restore it.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    auto set = [&](const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    set("BROWSER", browser.c_str());
    set("XDG_CONFIG_HOME", (folder_ + "/home").c_str());
    set("XDG_DATA_HOME", (folder_ + "/home").c_str());
    // Clearing every desktop-session variable makes the opener take its no-session path, which
    // hands the address to BROWSER.
    for (const char* session : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        set(session, nullptr);

    for (const char* address : {"http://www.example.com/", "mailto:feedback@example.com"}) {
        EXPECT_GT(ShellExecuteA(0, "open", address, "", "", SW_SHOW), 32u) << "xdg-open is not installed";
        EXPECT_EQ(Recorded(), std::vector<std::string>{address});
    }
    for (const auto& [name, value] : saved)
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
}

// A PATH holding only the work folder finds no opener, and that must come back as 31 rather than
// as a success.
TEST_F(ShellExecuteTest, MissingOpenerIsReportedAsNoAssociation)
{
    ::setenv("PATH", (folder_ + "/work").c_str(), 1);
    EXPECT_EQ(ShellExecuteA(0, "open", "baidu.htm", "", "", SW_SHOW), 31u);
}

}  // namespace

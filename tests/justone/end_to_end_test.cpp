// The real program, started more than once from copies of its executable.
#include "tests/justone/program_copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class JustOneEndToEnd : public ProgramCopies {};

TEST_F(JustOneEndToEnd, SecondStartEndsItselfAndLeavesTheFirstAlone)
{
    // The settings files sit beside the first copy, so they show whether a later start writes into
    // the first copy's folder.
    const fs::path first = Install("first/" + Name());
    // Settings as an earlier session left them, dated long ago.
    const fs::path info = folder_ / "first/postinfo.ini";
    const fs::path memo = folder_ / "first/postmemo.ini";
    std::ofstream(info, std::ios::binary) << "title\r\nhttp://example.com\r\na@example.com\r\nname\r\n-1\r\n";
    std::ofstream(memo, std::ios::binary) << "description";
    // Dating both files a year back means any write by a later start would move its time to now
    // and fail the equality checks at the end.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(info, longAgo);
    fs::last_write_time(memo, longAgo);

    const pid_t running = Start(first);
    // ASSERT stops the test if the first copy never shows its marker, since every later check
    // assumes that copy is running.
    ASSERT_EQ(WaitMarker(running), UsersMarker(Name()));

    struct Case {
        const char* what;
        fs::path program;
    };
    // The second case keeps the file name but changes the folder, so it must still meet the first
    // copy and end.
    const Case cases[] = {
        {"the same file", first},
        {"the same file name in another folder", Install("other/" + Name())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(EndsByItself(Start(c.program)));
    }

    // Unchanged times show that neither later start touched the first copy's settings, and the
    // absent files show that the copy in other/ wrote none of its own.
    EXPECT_EQ(fs::last_write_time(info), longAgo);
    EXPECT_EQ(fs::last_write_time(memo), longAgo);
    EXPECT_FALSE(fs::exists(folder_ / "other/postinfo.ini"));
    EXPECT_FALSE(fs::exists(folder_ / "other/postmemo.ini"));
    EXPECT_TRUE(Running(running));
    EXPECT_EQ(Marker(running), UsersMarker(Name()));
}

TEST_F(JustOneEndToEnd, CopyUnderAnotherFileNameRunsBeside)
{
    const pid_t first = Start(Install("first/" + Name()));
    ASSERT_EQ(WaitMarker(first), UsersMarker(Name()));
    // The -copy suffix gives a different file name and so a marker of its own, which the first
    // copy must not take as a second start.
    const pid_t renamed = Start(Install("renamed/" + Name() + "-copy"));
    ASSERT_EQ(WaitMarker(renamed), UsersMarker(Name() + "-copy"));

    std::this_thread::sleep_for(1s);  // time enough for a quit request to be taken
    EXPECT_TRUE(Running(first));
    EXPECT_TRUE(Running(renamed));
}

TEST_F(JustOneEndToEnd, FileNamesThatDifferInCaseOnlyAreDifferentNames)
{
    // Only the first letter is raised, so a name such as abc becomes Abc, which differs from abc
    // only in case.
    const std::string upperName = "V" + Name().substr(1);
    const pid_t upper = Start(Install("first/" + upperName));
    ASSERT_EQ(WaitMarker(upper), UsersMarker(upperName));
    const pid_t lower = Start(Install("second/" + Name()));
    ASSERT_EQ(WaitMarker(lower), UsersMarker(Name()));

    // A third copy under the upper-case name, in yet another folder, must meet the first copy and
    // end, while both running copies stay up.
    EXPECT_TRUE(EndsByItself(Start(Install("third/" + upperName))));
    EXPECT_TRUE(Running(upper));
    EXPECT_TRUE(Running(lower));
}

}  // namespace

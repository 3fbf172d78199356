// Where the real program keeps its marker: the same place for every copy of
// the user's, however it was started; a place of their own for other users,
// who cannot stop it; and what a start does where its marker is blocked.
#include "tests/justone/marker_places.h"
#include "tests/justone/program_copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A start that must not hang ends well within this.
constexpr auto endTimeout = 20s;

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

class JustOneMarker : public ProgramCopies {};

TEST_F(JustOneMarker, CopiesOfTheSameNameMeetWhateverTheirEnvironments)
{
    const TestFolder runtime;  // private, as a session's runtime folder is
    const TestFolder elsewhere;
    const std::string state = elsewhere.Folder() + "/state";
    struct Case {
        const char* what;
        Environment first;
        Environment second;
    };
    const Case cases[] = {
        {"the first with a runtime folder of its own, the second without",
         {{"XDG_RUNTIME_DIR", runtime.Folder()}}, {{"XDG_RUNTIME_DIR", std::nullopt}}},
        {"the first without a runtime folder, the second with one",
         {{"XDG_RUNTIME_DIR", std::nullopt}}, {{"XDG_RUNTIME_DIR", runtime.Folder()}}},
        {"the second with another home and state folder",
         {}, {{"HOME", elsewhere.Folder()}, {"XDG_STATE_HOME", state}}},
        {"the first without a home, the second with another one",
         {{"HOME", std::nullopt}, {"XDG_STATE_HOME", std::nullopt}}, {{"HOME", elsewhere.Folder()}}},
    };
    const fs::path program = Install(Name());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t first = StartWith(program, c.first);
        ASSERT_EQ(WaitMarker(first), UsersMarker(Name())) << "the marker the first copy holds";
        EXPECT_TRUE(EndsByItself(StartWith(Install(std::string("second-") + std::to_string(&c - cases) + "/" + Name()), c.second)));
        EXPECT_TRUE(Running(first));
        ::kill(first, SIGKILL);
        EXPECT_TRUE(WaitExit(first).has_value()) << "the first copy did not end when killed";
    }
    EXPECT_FALSE(fs::exists(runtime.Folder() + "/velnort-mutex"));
    EXPECT_FALSE(fs::exists(elsewhere.Folder() + "/.local"));
    EXPECT_FALSE(fs::exists(state));
}

// The program started as a test user of its own: a user number without an
// account, so without a home, whose markers are in /tmp.
class JustOneAsATestUser : public ProgramCopies {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can start the program as another user";
        if (!OpenToOthers(VELNORT_EXE))
            GTEST_SKIP() << "another user cannot reach the program in " << VELNORT_EXE;
        ProgramCopies::SetUp();
        // A user number of this test's own, so no other test meets its /tmp names.
        user_ = 100000 + ::getpid();
        tmpFolder_ = "/tmp/velnort-" + std::to_string(user_);
        GiveToUser(folder_);
    }

    void TearDown() override
    {
        if (folder_.empty())
            return;  // skipped
        ProgramCopies::TearDown();
        ClearTmpNames();
        // Qt's runtime folder for a user without a name, made at its start.
        const fs::path qtRuntime = fs::temp_directory_path() / "runtime-";
        struct stat info {};
        std::error_code ignored;
        if (::stat(qtRuntime.c_str(), &info) == 0 && info.st_uid == user_)
            fs::remove_all(qtRuntime, ignored);
    }

    // The copies' folder in /tmp, or what another user left there.
    void ClearTmpNames()
    {
        std::error_code ignored;
        fs::remove_all(tmpFolder_, ignored);
    }

    static bool OpenToOthers(fs::path path)
    {
        for (path = path.parent_path(); ; path = path.parent_path()) {
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0 || !(info.st_mode & S_IXOTH))
                return false;
            if (path == path.root_path())
                return true;
        }
    }

    void GiveToUser(const fs::path& path) { ASSERT_EQ(::lchown(path.c_str(), user_, user_), 0) << path; }

    // A copy of the program that the user may run.
    fs::path InstallForUser(const std::string& relative)
    {
        const fs::path program = Install(relative);
        GiveToUser(program.parent_path());
        GiveToUser(program);
        return program;
    }

    // The user's mutex folder in /tmp, made as the layer makes it.
    fs::path MakeUsersMutexFolder()
    {
        const fs::path mutexFolder = tmpFolder_ / "velnort-mutex";
        fs::create_directories(mutexFolder);
        for (const fs::path& folder : {tmpFolder_, mutexFolder}) {
            ::chmod(folder.c_str(), 0700);
            GiveToUser(folder);
        }
        return mutexFolder;
    }

    uid_t user_ = 0;
    fs::path tmpFolder_;
};

TEST_F(JustOneAsATestUser, AnotherUsersCopyOfTheSameNameNeitherMeetsNorStopsOurs)
{
    const fs::path program = InstallForUser(Name());
    for (const bool oursFirst : {true, false}) {
        SCOPED_TRACE(oursFirst ? "our copy first" : "their copy first");
        const auto startOurs = [&] { return Start(program); };
        const auto startTheirs = [&] { return StartAs(program, user_); };
        const pid_t first = oursFirst ? startOurs() : startTheirs();
        ASSERT_TRUE(WaitMarker(first)) << "the first copy holds no marker";
        const pid_t second = oursFirst ? startTheirs() : startOurs();
        const std::optional<fs::path> secondMarker = WaitMarker(second);
        ASSERT_TRUE(secondMarker) << "the second copy holds no marker";

        const pid_t ours = oursFirst ? first : second;
        const pid_t theirs = oursFirst ? second : first;
        EXPECT_EQ(Marker(ours), UsersMarker(Name()));
        EXPECT_EQ(Marker(theirs), tmpFolder_ / "velnort-mutex" / (Name() + ".mutex"));
        EXPECT_TRUE(Running(first));
        EXPECT_TRUE(Running(second));
        for (const pid_t pid : {first, second}) {
            ::kill(pid, SIGKILL);
            EXPECT_TRUE(WaitExit(pid).has_value()) << "a copy did not end when killed";
        }
        ClearTmpNames();
    }
}

TEST_F(JustOneAsATestUser, WithoutAHomeTheCopyUsesTmpUnlessSomeoneElseTookIt)
{
    const fs::path program = InstallForUser(Name());
    const pid_t copy = StartAs(program, user_);
    EXPECT_EQ(WaitMarker(copy), tmpFolder_ / "velnort-mutex" / (Name() + ".mutex"));
    ::kill(copy, SIGKILL);
    WaitExit(copy);
    ClearTmpNames();

    // Another user's folder where the user's would be: a copy that cannot
    // make its marker does not run.
    fs::create_directory(tmpFolder_);
    ::chmod(tmpFolder_.c_str(), 0700);
    ASSERT_EQ(::chown(tmpFolder_.c_str(), 54321, 54321), 0);
    EXPECT_TRUE(EndsByItself(StartAs(program, user_), endTimeout));
}

TEST_F(JustOneAsATestUser, SomethingOtherThanAFileUnderTheLockFilesNameEndsTheStart)
{
    const fs::path program = InstallForUser(Name());
    for (const std::string& file : {Name() + ".mutex", std::string("creating.lock")}) {
        SCOPED_TRACE("a FIFO at " + file);
        const fs::path fifo = MakeUsersMutexFolder() / file;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        GiveToUser(fifo);
        EXPECT_TRUE(EndsByItself(StartAs(program, user_), endTimeout));
        ClearTmpNames();
    }
}

TEST_F(JustOneAsATestUser, AProcessThatKeepsTheCreatorsTurnEndsTheStart)
{
    const fs::path mutexFolder = MakeUsersMutexFolder();
    const HeldCreatorsTurn turn(mutexFolder.string());
    ASSERT_TRUE(turn.Held());
    GiveToUser(mutexFolder / "creating.lock");
    EXPECT_TRUE(EndsByItself(StartAs(InstallForUser(Name()), user_), endTimeout));
}

}  // namespace

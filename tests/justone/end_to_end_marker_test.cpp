// The real program where its marker could be blocked: no runtime folder and
// another user's folder in /tmp, something other than a file under the lock
// file's name, a process that keeps the creators' turn.
#include "tests/justone/marker_places.h"
#include "tests/justone/program_copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// A start that must not hang ends well within this.
constexpr auto endTimeout = 20s;

class JustOneMarker : public ProgramCopies {};

TEST_F(JustOneMarker, WithoutARuntimeFolderTheMarkerIsInTheHomeAndTheStartIsQuick)
{
    const PrivateHome home;
    const auto start = Clock::now();
    const pid_t first = Start(Install("first/velnort"));
    ASSERT_EQ(WaitMarker(first), home.LockFile("velnort"));
    const auto started = Clock::now() - start;
    RecordProperty("start_to_marker_ms", static_cast<int>(Seconds(started) * 1000));
    EXPECT_LT(started, 1s) << "from start to holding the marker";

    EXPECT_TRUE(EndsByItself(Start(Install("second/velnort"))));
    EXPECT_TRUE(Running(first));
}

TEST_F(JustOneMarker, SomethingOtherThanAFileUnderTheLockFilesNameEndsTheStart)
{
    const fs::path program = Install("velnort");
    for (const char* file : {"velnort.mutex", "creating.lock"}) {
        SCOPED_TRACE(std::string("a FIFO at ") + file);
        const PrivateRuntime runtime;
        runtime.MakeMutexFolder();
        ASSERT_EQ(::mkfifo((runtime.MutexFolder() + "/" + file).c_str(), 0600), 0);
        EXPECT_TRUE(EndsByItself(Start(program), endTimeout));
    }
}

TEST_F(JustOneMarker, AProcessThatKeepsTheCreatorsTurnEndsTheStartWithinSeconds)
{
    const PrivateRuntime runtime;
    runtime.MakeMutexFolder();
    const HeldCreatorsTurn turn(runtime);
    ASSERT_TRUE(turn.Held());

    const auto start = Clock::now();
    EXPECT_TRUE(EndsByItself(Start(Install("velnort")), endTimeout));
    RecordProperty("start_to_end_ms", static_cast<int>(Seconds(Clock::now() - start) * 1000));
}

// The program started as a user of its own, beside another user who has
// taken the names that user's copies could use in /tmp.
class JustOneBesideAnotherUser : public ProgramCopies {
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
        home_ = folder_ / "home";
        fs::create_directory(home_);
        GiveToUser(folder_);
        GiveToUser(home_);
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

    // The copies' folder in /tmp, or what the other user left there.
    void ClearTmpNames()
    {
        std::error_code ignored;
        fs::remove_all(tmpFolder_, ignored);
        fs::remove_all(tmpFolder_.string() + "-theirs", ignored);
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

    void GiveToUser(const fs::path& path) { ASSERT_EQ(::chown(path.c_str(), user_, user_), 0) << path; }

    // A copy of the program that the user may run.
    fs::path InstallForUser(const std::string& relative)
    {
        const fs::path program = Install(relative);
        GiveToUser(program.parent_path());
        GiveToUser(program);
        return program;
    }

    uid_t user_ = 0;
    fs::path tmpFolder_;
    fs::path home_;
    const ScopedEnv noRuntime_{"XDG_RUNTIME_DIR", nullptr};
    const ScopedEnv noState_{"XDG_STATE_HOME", nullptr};
};

constexpr uid_t strangerUser = 54321;

// What the other user leaves at the path where the copies' folder in /tmp would be.
const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> strangersThings = {
    {"a folder of theirs",
     [](const fs::path& path) {
         fs::create_directory(path);
         ::chmod(path.c_str(), 0700);
         (void)::chown(path.c_str(), strangerUser, strangerUser);
     }},
    {"a symbolic link to a folder of theirs",
     [](const fs::path& path) {
         fs::create_directory(path.string() + "-theirs");
         (void)::chown((path.string() + "-theirs").c_str(), strangerUser, strangerUser);
         fs::create_directory_symlink(path.string() + "-theirs", path);
         (void)::lchown(path.c_str(), strangerUser, strangerUser);
     }},
    {"a file of theirs",
     [](const fs::path& path) {
         std::ofstream{path};
         (void)::chown(path.c_str(), strangerUser, strangerUser);
     }},
};

TEST_F(JustOneBesideAnotherUser, TheyCannotStopACopyWithAHome)
{
    const ScopedEnv home("HOME", home_.c_str());
    const fs::path program = InstallForUser("velnort");
    for (const auto& [what, leave] : strangersThings) {
        SCOPED_TRACE(what);
        leave(tmpFolder_);
        const pid_t copy = StartAs(program, user_);
        EXPECT_EQ(WaitMarker(copy), home_ / ".local/state/velnort-mutex/velnort.mutex");
        ::kill(copy, SIGKILL);
        WaitExit(copy);
        ClearTmpNames();
    }
    struct stat info {};
    ASSERT_EQ(::stat((home_ / ".local/state/velnort-mutex").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, user_);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(JustOneBesideAnotherUser, WithoutAHomeTheCopyUsesTmpUnlessTheyTookIt)
{
    const ScopedEnv noHome("HOME", nullptr);
    const fs::path program = InstallForUser("velnort");
    const pid_t copy = StartAs(program, user_);
    EXPECT_EQ(WaitMarker(copy), tmpFolder_ / "velnort-mutex/velnort.mutex");
    ::kill(copy, SIGKILL);
    WaitExit(copy);
    ClearTmpNames();

    // A copy that cannot make its marker does not run.
    strangersThings.front().second(tmpFolder_);
    EXPECT_TRUE(EndsByItself(StartAs(program, user_)));
}

}  // namespace

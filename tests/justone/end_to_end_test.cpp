// The real program, started more than once from copies of its executable.
#include "tests/justone/marker_places.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto startTimeout = 60s;

class JustOneEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string pattern = (fs::temp_directory_path() / "velnort-e2e-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }

    void TearDown() override
    {
        for (const pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(folder_);
    }

    // A copy of the program at `relative` inside the test's folder.
    fs::path Install(const std::string& relative)
    {
        const fs::path path = folder_ / relative;
        fs::create_directories(path.parent_path());
        fs::copy_file(VELNORT_EXE, path);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    pid_t Start(const fs::path& program)
    {
        const std::string text = program.string();
        char* argv[] = {const_cast<char*>(text.c_str()), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, text.c_str(), nullptr, nullptr, argv, environ), 0);
        started_.push_back(pid);
        return pid;
    }

    bool Running(pid_t pid)
    {
        int status;
        return ::waitpid(pid, &status, WNOHANG) == 0;
    }

    // Waits until `pid` holds the mutex `name`, read from the kernel's lock
    // table so that looking does not take the name itself.
    bool WaitHolding(pid_t pid, const std::string& name)
    {
        const auto end = std::chrono::steady_clock::now() + startTimeout;
        while (std::chrono::steady_clock::now() < end) {
            if (Holds(pid, name))
                return true;
            if (!Running(pid))
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    bool Holds(pid_t pid, const std::string& name)
    {
        struct stat info {};
        if (::stat(runtime_.LockFile(name).c_str(), &info) != 0)
            return false;
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line)) {
            std::istringstream fields(line);
            std::string id, kind, mode, access, device;
            long owner = 0;
            fields >> id >> kind >> mode >> access >> owner >> device;
            const auto colon = device.rfind(':');
            if (kind == "FLOCK" && owner == pid && colon != std::string::npos
                && device.substr(colon + 1) == std::to_string(info.st_ino))
                return true;
        }
        return false;
    }

    // The exit status of `pid` once it ended by itself; none when it still runs.
    std::optional<int> WaitExit(pid_t pid)
    {
        const auto end = std::chrono::steady_clock::now() + startTimeout;
        while (std::chrono::steady_clock::now() < end) {
            int status;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(started_, pid);
                return status;
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    PrivateRuntime runtime_;
    fs::path folder_;
    std::vector<pid_t> started_;
};

TEST_F(JustOneEndToEnd, SecondStartEndsItselfAndLeavesTheFirstAlone)
{
    const fs::path first = Install("first/velnort");
    // Settings as an earlier session left them, dated long ago.
    const fs::path info = folder_ / "first/postinfo.ini";
    const fs::path memo = folder_ / "first/postmemo.ini";
    std::ofstream(info, std::ios::binary) << "title\r\nhttp://example.com\r\na@example.com\r\nname\r\n-1\r\n";
    std::ofstream(memo, std::ios::binary) << "description";
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(info, longAgo);
    fs::last_write_time(memo, longAgo);

    const pid_t running = Start(first);
    ASSERT_TRUE(WaitHolding(running, "velnort"));

    struct Case {
        const char* what;
        fs::path program;
    };
    const Case cases[] = {
        {"the same file", first},
        {"the same file name in another folder", Install("other/velnort")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<int> status = WaitExit(Start(c.program));
        ASSERT_TRUE(status.has_value()) << "the second copy did not end by itself";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    EXPECT_EQ(fs::last_write_time(info), longAgo);
    EXPECT_EQ(fs::last_write_time(memo), longAgo);
    EXPECT_FALSE(fs::exists(folder_ / "other/postinfo.ini"));
    EXPECT_FALSE(fs::exists(folder_ / "other/postmemo.ini"));
    EXPECT_TRUE(Running(running));
    EXPECT_TRUE(Holds(running, "velnort"));
}

TEST_F(JustOneEndToEnd, CopyUnderAnotherFileNameRunsBeside)
{
    const pid_t first = Start(Install("first/velnort"));
    ASSERT_TRUE(WaitHolding(first, "velnort"));
    const pid_t renamed = Start(Install("renamed/velnort-copy"));
    ASSERT_TRUE(WaitHolding(renamed, "velnort-copy"));

    std::this_thread::sleep_for(1s);  // time enough for a quit request to be taken
    EXPECT_TRUE(Running(first));
    EXPECT_TRUE(Running(renamed));
}

}  // namespace

// Copies of the real program, started as the user starts them, and what the
// kernel tells of them: which marker each holds, whether it ended by itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class ProgramCopies : public ::testing::Test {
protected:
    static constexpr auto startTimeout = std::chrono::seconds(60);

    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "velnort-e2e-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }

    void TearDown() override
    {
        for (const pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(folder_);
    }

    // A copy of the program at `relative` inside the test's folder.
    std::filesystem::path Install(const std::string& relative)
    {
        const std::filesystem::path path = folder_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(VELNORT_EXE, path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    pid_t Start(const std::filesystem::path& program)
    {
        const std::string text = program.string();
        char* argv[] = {const_cast<char*>(text.c_str()), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, text.c_str(), nullptr, nullptr, argv, environ), 0);
        started_.push_back(pid);
        return pid;
    }

    // Starts `program` as the user `uid` (whose group has the same number);
    // the test must run as root.
    pid_t StartAs(const std::filesystem::path& program, uid_t uid)
    {
        const std::string text = program.string();
        char* argv[] = {const_cast<char*>(text.c_str()), nullptr};
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0)
                ::execv(text.c_str(), argv);
            ::_exit(127);
        }
        EXPECT_GT(pid, 0);
        started_.push_back(pid);
        return pid;
    }

    // The wait status of `pid` once it has ended.
    std::optional<int> Ended(pid_t pid)
    {
        if (const auto it = ended_.find(pid); it != ended_.end())
            return it->second;
        int status;
        if (::waitpid(pid, &status, WNOHANG) != pid)
            return std::nullopt;
        std::erase(started_, pid);
        ended_[pid] = status;
        return status;
    }

    bool Running(pid_t pid) { return !Ended(pid); }

    // The lock file that `pid` holds as its marker (a shared lock), read
    // from the kernel's lock table so that looking does not take the name.
    std::optional<std::filesystem::path> Marker(pid_t pid)
    {
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line)) {
            std::istringstream fields(line);
            std::string id, kind, mode, access, device;
            long owner = 0;
            fields >> id >> kind >> mode >> access >> owner >> device;
            const auto colon = device.rfind(':');
            if (kind != "FLOCK" || access != "READ" || owner != pid || colon == std::string::npos)
                continue;
            const std::string inode = device.substr(colon + 1);
            const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
            std::error_code error;
            for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
                struct stat info {};
                if (::stat(fd.path().c_str(), &info) == 0 && std::to_string(info.st_ino) == inode)
                    return std::filesystem::read_symlink(fd.path(), error);
            }
        }
        return std::nullopt;
    }

    // Waits until `pid` holds a marker; none when it ended first or timed out.
    std::optional<std::filesystem::path> WaitMarker(pid_t pid)
    {
        const auto end = std::chrono::steady_clock::now() + startTimeout;
        while (std::chrono::steady_clock::now() < end && Running(pid)) {
            if (const auto marker = Marker(pid))
                return marker;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    // The exit status of `pid` once it ended by itself; none when it still runs.
    std::optional<int> WaitExit(pid_t pid, std::chrono::seconds timeout = startTimeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (const auto status = Ended(pid))
                return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    // A copy that does not run ends by itself, quietly, with exit code 0.
    ::testing::AssertionResult EndsByItself(pid_t pid, std::chrono::seconds timeout = startTimeout)
    {
        const std::optional<int> status = WaitExit(pid, timeout);
        if (!status)
            return ::testing::AssertionFailure() << "it did not end by itself within " << timeout.count() << " s";
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            return ::testing::AssertionFailure() << "it ended with the wait status " << *status;
        return ::testing::AssertionSuccess();
    }

    std::filesystem::path folder_;
    std::vector<pid_t> started_;
    std::map<pid_t, int> ended_;
};

// Copies of the real program, started as the user starts them, and what the
// kernel tells of them: which marker each holds, whether it ended by itself.
// Every copy of the program of a user's that bears the same file name meets
// the same marker, so a test names its copies after its own folder: they
// meet no other test's copies and no copy the user runs.
#pragma once

#include "platform/win/mutex_place.h"
#include "platform/win/owned_fd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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
        name_ = folder_.filename().string();
    }

    void TearDown() override
    {
        for (const pid_t pid : started_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        // The markers the copies left in the user's mutex folder.
        std::error_code ignored;
        for (const std::string& name : names_)
            std::filesystem::remove(UsersMutexFolder() / (name + ".mutex"), ignored);
        std::filesystem::remove_all(folder_);
    }

    // A program file name of this test's own.
    const std::string& Name() const { return name_; }

    // A copy of the program at `relative` inside the test's folder.
    std::filesystem::path Install(const std::string& relative)
    {
        const std::filesystem::path path = folder_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(VELNORT_EXE, path);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        names_.insert(path.filename().string());
        return path;
    }

    // The folder where this user's copies keep their markers, as the layer
    // finds it from the user's account.
    static std::filesystem::path UsersMutexFolder()
    {
        const OwnedFd folder(OpenMutexFolder(UsersMutexRoots()));
        std::error_code error;
        return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder.get()), error);
    }

    // The marker a copy of the user's named `name` holds.
    static std::filesystem::path UsersMarker(const std::string& name) { return UsersMutexFolder() / (name + ".mutex"); }

    pid_t Start(const std::filesystem::path& program) { return StartWith(program, {}); }

    // Starts `program` with the environment changed: each variable set to
    // its value, or unset for none.
    pid_t StartWith(const std::filesystem::path& program,
                    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes)
    {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const auto equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        for (const auto& [name, value] : changes)
            value ? void(variables[name] = *value) : void(variables.erase(name));
        std::vector<std::string> texts;
        for (const auto& [name, value] : variables)
            texts.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& text : texts)
            envp.push_back(text.data());
        envp.push_back(nullptr);

        const std::string text = program.string();
        char* argv[] = {const_cast<char*>(text.c_str()), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, text.c_str(), nullptr, nullptr, argv, envp.data()), 0);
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
    std::string name_;
    std::set<std::string> names_;
    std::vector<pid_t> started_;
    std::map<pid_t, int> ended_;
};

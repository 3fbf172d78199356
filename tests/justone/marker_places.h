// Where a test's mutex markers go: a folder of the test's own, set as the
// roots of the process's mutexes, so that its names meet no other test's and
// no running copy of the program.
#pragma once

#include "platform/win/mutex_place.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Sets an environment variable (unsets it, given nullptr) while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            previous_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// A new folder, removed with everything in it afterwards.
class TestFolder {
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velnort-test-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

// Sets the roots of this process's mutexes while it lives (nullopt: the
// user's own).
class ScopedMutexRoots {
public:
    explicit ScopedMutexRoots(std::optional<MutexRoots> roots) : previous_(SetMutexRootsForTesting(std::move(roots))) {}
    ~ScopedMutexRoots() { SetMutexRootsForTesting(previous_); }
    ScopedMutexRoots(const ScopedMutexRoots&) = delete;
    ScopedMutexRoots& operator=(const ScopedMutexRoots&) = delete;

private:
    std::optional<MutexRoots> previous_;
};

// A test folder that holds this process's mutexes while it lives, and where
// in it the layer keeps its lock files.
class MarkerPlace : public TestFolder {
public:
    MarkerPlace() : mutexFolder_(Folder() + "/velnort-mutex") {}

    // The roots that lead to this folder, for another process of the test.
    MutexRoots Roots() const { return MutexRoots{Folder(), "", ""}; }
    const std::string& MutexFolder() const { return mutexFolder_; }
    // Makes the mutex folder as the layer makes it.
    void MakeMutexFolder() const
    {
        std::filesystem::create_directories(mutexFolder_);
        ::chmod(mutexFolder_.c_str(), 0700);
    }
    // The lock file of a name made of plain letters.
    std::string LockFile(const std::string& plainName) const { return mutexFolder_ + "/" + plainName + ".mutex"; }

private:
    std::string mutexFolder_;
    ScopedMutexRoots roots_{Roots()};
};

// Keeps the creators' turn in a mutex folder, as a stuck creator would.
class HeldCreatorsTurn {
public:
    explicit HeldCreatorsTurn(const std::string& mutexFolder)
        : fd_(::open((mutexFolder + "/creating.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600))
    {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
    }
    ~HeldCreatorsTurn() { Release(); }
    HeldCreatorsTurn(const HeldCreatorsTurn&) = delete;
    HeldCreatorsTurn& operator=(const HeldCreatorsTurn&) = delete;

    bool Held() const { return held_; }
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool held_ = false;
};

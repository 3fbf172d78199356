// Where the lock files live when the session has no runtime folder of the
// user's own: in the user's home, which no other user can write into; in /tmp
// only without such a home.
#include "platform/win/mutex.h"
#include "tests/justone/marker_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t anotherUser = 54321;

struct stat Status(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// Creates `name` and tells where its lock file went: the folder that holds it.
std::optional<fs::path> CreatedIn(const std::string& name, const std::vector<fs::path>& candidates)
{
    const HANDLE handle = CreateMutexA(nullptr, FALSE, name.c_str());
    if (handle == 0)
        return std::nullopt;
    std::optional<fs::path> found;
    for (const fs::path& folder : candidates)
        if (fs::is_regular_file(folder / (name + ".mutex")))
            found = folder;
    CloseHandle(handle);
    return found;
}

// A name that no other test or program uses, since /tmp is shared.
std::string UniqueName(const std::string& what)
{
    return "velnort-test-" + what + "-" + std::to_string(::getpid());
}

const fs::path tmpFolder = "/tmp/velnort-" + std::to_string(::geteuid()) + "/velnort-mutex";

TEST(MutexPlace, WithoutARuntimeFolderTheMarkerIsInTheHomesStateFolder)
{
    struct Case {
        const char* what;
        const char* stateHome;  // relative to the home; nullptr: unset
        const char* expected;   // the state folder, relative to the home
    };
    const Case cases[] = {
        {"the default state folder", nullptr, ".local/state"},
        {"the state folder the user set", "/elsewhere/state", "elsewhere/state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrivateHome home;
        const std::string stateHome = c.stateHome ? home.Folder() + c.stateHome : "";
        const ScopedEnv stateVariable("XDG_STATE_HOME", c.stateHome ? stateHome.c_str() : nullptr);
        const fs::path expected = fs::path(home.Folder()) / c.expected / "velnort-mutex";
        EXPECT_EQ(CreatedIn("app", {expected, tmpFolder}), expected);
        // Every folder it had to make is the user's alone.
        for (fs::path folder = expected; folder != home.Folder(); folder = folder.parent_path()) {
            EXPECT_EQ(Status(folder).st_mode & 07777, 0700u) << folder;
            EXPECT_EQ(Status(folder).st_uid, ::geteuid()) << folder;
        }
    }
}

TEST(MutexPlace, ARelativeStateFolderIsIgnored)
{
    const PrivateHome home;
    const ScopedEnv stateVariable("XDG_STATE_HOME", "relative/state");
    const fs::path expected = home.MutexFolder();
    EXPECT_EQ(CreatedIn("app", {expected, tmpFolder}), expected);
}

TEST(MutexPlace, WithoutAUsableHomeTheMarkerIsInTmp)
{
    struct Case {
        const char* what;
        bool needsRoot;  // to give a folder to another user
        // Prepares the test folder; gives the home to use, none for no home.
        std::function<std::optional<std::string>(const std::string& folder)> prepare;
    };
    const std::vector<Case> cases = {
        {"no home", false, [](const std::string&) { return std::nullopt; }},
        {"a relative home", false, [](const std::string&) { return "relative/home"; }},
        {"a state folder others may write into", false,
         [](const std::string& folder) {
             fs::create_directories(folder + "/.local/state");
             ::chmod((folder + "/.local/state").c_str(), 0777);
             return folder;
         }},
        {"a state folder its group may write into", false,
         [](const std::string& folder) {
             fs::create_directories(folder + "/.local/state");
             ::chmod((folder + "/.local/state").c_str(), 0770);
             return folder;
         }},
        {"a state folder of another user", true,
         [](const std::string& folder) {
             fs::create_directories(folder + "/.local/state");
             (void)::chown((folder + "/.local/state").c_str(), anotherUser, anotherUser);
             return folder;
         }},
        {"the home of another user", true,
         [](const std::string& folder) {
             fs::create_directory(folder + "/theirs");
             (void)::chown((folder + "/theirs").c_str(), anotherUser, anotherUser);
             return folder + "/theirs";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const PrivateHome place;
        const std::optional<std::string> home = c.prepare(place.Folder());
        const ScopedEnv homeVariable("HOME", home ? home->c_str() : nullptr);
        const std::string name = UniqueName("no-home");
        EXPECT_EQ(CreatedIn(name, {tmpFolder}), tmpFolder);
        fs::remove(tmpFolder / (name + ".mutex"));
        EXPECT_FALSE(fs::exists(place.Folder() + "/theirs/.local")) << "made in another user's home";
    }
}

TEST(MutexPlace, AMutexFolderInTheHomeThatIsNotPrivateIsRefused)
{
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const std::string& mutexFolder)> prepare;
    };
    const std::vector<Case> cases = {
        {"a symbolic link to a private folder", false,
         [](const std::string& mutexFolder) {
             fs::create_directory(mutexFolder + "-target");
             ::chmod((mutexFolder + "-target").c_str(), 0700);
             fs::create_directory_symlink(mutexFolder + "-target", mutexFolder);
         }},
        {"a folder others may enter", false,
         [](const std::string& mutexFolder) {
             fs::create_directory(mutexFolder);
             ::chmod(mutexFolder.c_str(), 0755);
         }},
        {"a folder of another user", true,
         [](const std::string& mutexFolder) {
             fs::create_directory(mutexFolder);
             ::chmod(mutexFolder.c_str(), 0700);
             (void)::chown(mutexFolder.c_str(), anotherUser, anotherUser);
         }},
        {"a file", false, [](const std::string& mutexFolder) { std::ofstream{mutexFolder}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const PrivateHome home;
        fs::create_directories(fs::path(home.MutexFolder()).parent_path());
        c.prepare(home.MutexFolder());
        const std::string name = UniqueName("refused");
        SetLastError(0);
        EXPECT_EQ(CreateMutexA(nullptr, FALSE, name.c_str()), 0u);
        EXPECT_NE(GetLastError(), 0u);
        EXPECT_FALSE(fs::exists(tmpFolder / (name + ".mutex"))) << "went to /tmp instead";
    }
}

}  // namespace

// Where the lock files live: in the state folder of the account's home when
// it is the user's own, else in the user's runtime folder when it is
// private, else in a private folder in /tmp; chosen from the user's id and
// account, whatever the environment says.
#include "platform/win/mutex.h"
#include "platform/win/mutex_place.h"
#include "tests/justone/marker_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Owner given to folders so that they belong to someone other than the effective user; lchown to
// it needs root, so cases using it are skipped for other users.
constexpr uid_t anotherUser = 54321;

struct stat Status(const std::string& path)
{
    // lstat reports a symbolic link as itself, not its target; on failure the zeroed struct is
    // returned, so mode and owner read as 0 and the checks fail.
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

void GiveToAnotherUser(const std::string& path)
{
    // An ASSERT in a void helper only returns from the helper, so the calling test records the
    // failure and goes on.
    ASSERT_EQ(::lchown(path.c_str(), anotherUser, anotherUser), 0) << path;
}

// Three candidate roots in a test folder: a home whose state folder is not
// made yet, a private runtime folder, and a /tmp place not made yet.
class Roots : public TestFolder {
public:
    // The home is 0755 and the runtime folder 0700; State and Tmp are left unmade so that each
    // test can see which folders the create makes.
    Roots()
    {
        fs::create_directory(Home());
        ::chmod(Home().c_str(), 0755);
        fs::create_directory(Runtime());
        ::chmod(Runtime().c_str(), 0700);
    }

    std::string Home() const { return Folder() + "/home"; }
    std::string State() const { return Home() + "/.local/state"; }
    std::string Runtime() const { return Folder() + "/runtime"; }
    std::string Tmp() const { return Folder() + "/tmp"; }

    MutexRoots All() const { return MutexRoots{State(), Runtime(), Tmp()}; }

    // Creates `name` under `roots` and tells which root took its lock file:
    // "state", "runtime", "tmp", or "none" when the create failed.
    std::string CreatedIn(const MutexRoots& roots, const std::string& name = "app") const
    {
        // The roots stay set until the function returns, after CloseHandle, because use is
        // destroyed last.
        const ScopedMutexRoots use(roots);
        const HANDLE handle = CreateMutexA(nullptr, FALSE, name.c_str());
        std::string found = "none";
        // A failed create reports "none" without looking at the folders.
        if (handle == 0)
            return found;
        // Each root is searched for the lock file; a second hit turns the result into "more than
        // one root", so a lock file left in two roots fails every expectation.
        for (const auto& [what, root] : {std::pair{"state", State()}, {"runtime", Runtime()}, {"tmp", Tmp()}})
            if (fs::is_regular_file(root + "/velnort-mutex/" + name + ".mutex"))
                found = found == "none" ? what : "more than one root";
        CloseHandle(handle);
        return found;
    }
};

TEST(MutexPlace, TheStateFolderOfTheHomeComesFirstAndIsMadePrivate)
{
    const Roots roots;
    EXPECT_EQ(roots.CreatedIn(roots.All()), "state");
    // Every folder it had to make is the user's alone.
    for (fs::path folder = roots.State() + "/velnort-mutex"; folder != roots.Home(); folder = folder.parent_path()) {
        EXPECT_EQ(Status(folder).st_mode & 07777, 0700u) << folder;
        EXPECT_EQ(Status(folder).st_uid, ::geteuid()) << folder;
    }
    // Once the state root has taken the lock file, nothing may be made in the runtime or tmp root.
    EXPECT_FALSE(fs::exists(roots.Runtime() + "/velnort-mutex"));
    EXPECT_FALSE(fs::exists(roots.Tmp()));
}

// A state folder that no copy may use, whatever else is there.
struct UnusableState {
    const char* what;
    bool needsRoot;  // to give a folder to another user
    // Prepares the test's folders; gives the state root to use.
    std::function<std::string(const Roots&)> prepare;
};

// Each prepare returns the state root to pass to the create, as its label describes.
const std::vector<UnusableState> unusableStates = {
    {"no home", false, [](const Roots&) { return std::string(); }},
    {"a relative home", false, [](const Roots&) { return std::string("relative/home/.local/state"); }},
    {"a state folder others may write into", false,
     [](const Roots& roots) {
         // 0777 here and 0770 below let others or the group write in, and either must make the
         // state root unusable.
         fs::create_directories(roots.State());
         ::chmod(roots.State().c_str(), 0777);
         return roots.State();
     }},
    {"a state folder its group may write into", false,
     [](const Roots& roots) {
         fs::create_directories(roots.State());
         ::chmod(roots.State().c_str(), 0770);
         return roots.State();
     }},
    {"a state folder of another user", true,
     [](const Roots& roots) {
         fs::create_directories(roots.State());
         // This case needs root for lchown, so it is skipped unless the test runs as root.
         GiveToAnotherUser(roots.State());
         return roots.State();
     }},
    {"a home of another user without a state folder", true,
     [](const Roots& roots) {
         // Only the home changes owner and its state folder is left unmade, so the create must not
         // make one in a home it does not own.
         GiveToAnotherUser(roots.Home());
         return roots.State();
     }},
};

TEST(MutexPlace, WithoutAUsableStateFolderThePrivateRuntimeFolderThenTmp)
{
    for (const UnusableState& c : unusableStates) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        {
            // Each case gets two fresh Roots: the first checks the fall to the runtime folder, and
            // the second, with an empty runtime root, checks the fall to tmp.
            const Roots roots;
            const std::string state = c.prepare(roots);
            // hadLocal records whether prepare made .local, so the check below fails only if the
            // create made it.
            const bool hadLocal = fs::exists(roots.Home() + "/.local");
            EXPECT_EQ(roots.CreatedIn({state, roots.Runtime(), roots.Tmp()}), "runtime");
            EXPECT_EQ(fs::exists(roots.Home() + "/.local"), hadLocal) << "made in a home it may not use";
        }
        {
            const Roots roots;
            const std::string state = c.prepare(roots);
            EXPECT_EQ(roots.CreatedIn({state, "", roots.Tmp()}), "tmp") << "without a runtime folder";
        }
    }
}

TEST(MutexPlace, ARuntimeFolderThatIsNotPrivateIsPassedOver)
{
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const std::string& runtime)> prepare;
    };
    const std::vector<Case> cases = {
        {"missing", false, [](const std::string& runtime) { fs::remove(runtime); }},
        {"others may enter it", false, [](const std::string& runtime) { ::chmod(runtime.c_str(), 0755); }},
        {"a symbolic link to a private folder", false,
         [](const std::string& runtime) {
             // The runtime path becomes a link to a 0700 folder, so only a check of the link
             // itself, not its target, passes it over.
             fs::rename(runtime, runtime + "-target");
             fs::create_directory_symlink(runtime + "-target", runtime);
         }},
        {"another user's", true, [](const std::string& runtime) { GiveToAnotherUser(runtime); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const Roots roots;
        c.prepare(roots.Runtime());
        EXPECT_EQ(roots.CreatedIn({"", roots.Runtime(), roots.Tmp()}), "tmp");
        // The tmp folder that the create made must be 0700.
        EXPECT_EQ(Status(roots.Tmp()).st_mode & 07777, 0700u);
    }
}

TEST(MutexPlace, WhereNoPlaceIsPrivateTheCreateFails)
{
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void(const std::string& tmp)> prepare;
    };
    const std::vector<Case> cases = {
        {"a folder others may enter", false,
         [](const std::string& tmp) {
             fs::create_directory(tmp);
             ::chmod(tmp.c_str(), 0755);
         }},
        {"a symbolic link to a private folder", false,
         [](const std::string& tmp) {
             fs::create_directory(tmp + "-target");
             ::chmod((tmp + "-target").c_str(), 0700);
             fs::create_directory_symlink(tmp + "-target", tmp);
         }},
        {"a file", false, [](const std::string& tmp) { std::ofstream{tmp}; }},
        {"a folder of another user", true,
         [](const std::string& tmp) {
             fs::create_directory(tmp);
             ::chmod(tmp.c_str(), 0700);
             GiveToAnotherUser(tmp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const Roots roots;
        c.prepare(roots.Tmp());
        // Only the tmp root is given, so once it is refused no place is left and the create must
        // fail.
        const ScopedMutexRoots use(MutexRoots{"", "", roots.Tmp()});
        // Zeroing the last error first shows that the failing create set it.
        SetLastError(0);
        EXPECT_EQ(CreateMutexA(nullptr, FALSE, "app"), 0u);
        EXPECT_NE(GetLastError(), 0u);
        // Neither the tmp path nor a link's target may get a mutex folder.
        EXPECT_FALSE(fs::exists(roots.Tmp() + "/velnort-mutex"));
        EXPECT_FALSE(fs::exists(roots.Tmp() + "-target/velnort-mutex"));
    }
}

TEST(MutexPlace, AMutexFolderInTheStateFolderThatIsNotPrivateIsRefused)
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
             GiveToAnotherUser(mutexFolder);
         }},
        {"a file", false, [](const std::string& mutexFolder) { std::ofstream{mutexFolder}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const Roots roots;
        // The state folder itself is made private, so only the mutex folder inside it is at fault.
        fs::create_directories(roots.State());
        ::chmod(roots.State().c_str(), 0700);
        c.prepare(roots.State() + "/velnort-mutex");
        // A refused mutex folder in a usable state root fails the create rather than falling to
        // the runtime or tmp root.
        EXPECT_EQ(roots.CreatedIn(roots.All()), "none");
        EXPECT_FALSE(fs::exists(roots.Runtime() + "/velnort-mutex")) << "went to the runtime folder instead";
        EXPECT_FALSE(fs::exists(roots.Tmp())) << "went to /tmp instead";
    }
}

// The home in the password database, not $HOME.
std::string AccountHome()
{
    // The entry is looked up by effective uid; a missing entry or directory gives an empty string,
    // and the test then skips.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(MutexPlace, TheUsersRootsComeFromTheAccountWhateverTheEnvironment)
{
    const std::string uid = std::to_string(::geteuid());
    const std::string home = AccountHome();
    if (home.empty() || home[0] != '/')
        GTEST_SKIP() << "the user has no home in the password database";
    const TestFolder elsewhere;
    struct Case {
        const char* what;
        const char* runtime;  // XDG_RUNTIME_DIR; nullptr: unset
        const char* home;     // HOME
        const char* state;    // XDG_STATE_HOME
    };
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr},
        {"a runtime folder of the session's", elsewhere.Folder().c_str(), home.c_str(), nullptr},
        {"another home and state folder", nullptr, elsewhere.Folder().c_str(), elsewhere.Folder().c_str()},
        {"relative folders", "run", "home", "state"},
    };
    // nullopt selects the user's own roots, so MutexRootsInUse below reports the roots taken from
    // the account.
    const ScopedMutexRoots usersOwn(std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each ScopedEnv restores its variable at the end of the iteration, so no case's
        // environment reaches the next.
        const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        const ScopedEnv homeVariable("HOME", c.home);
        const ScopedEnv state("XDG_STATE_HOME", c.state);
        const MutexRoots roots = UsersMutexRoots();
        // Whatever the variables say, the roots follow the account home and uid: for uid 1000 the
        // runtime root is /run/user/1000.
        EXPECT_EQ(roots.state, home + "/.local/state");
        EXPECT_EQ(roots.runtime, "/run/user/" + uid);
        EXPECT_EQ(roots.tmp, "/tmp/velnort-" + uid);
        EXPECT_EQ(MutexRootsInUse().state, roots.state);
    }
}

}  // namespace

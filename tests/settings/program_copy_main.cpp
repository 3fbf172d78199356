// The program keeps its settings files beside its executable. So that the
// tests own that folder, this test program runs its tests from a copy of
// itself in a new temporary folder, which goes when the copy ends.
// Built with VELNORT_AS_PLAIN_USER and started as root, the copy runs as the
// unprivileged user "nobody", who is given the folder, so that the tests
// meet file rights as a user of the program does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRunningFromCopy = "VELNORT_SETTINGS_TEST_COPY";

#ifdef VELNORT_AS_PLAIN_USER
constexpr bool kAsPlainUser = true;
#else
constexpr bool kAsPlainUser = false;
#endif

// Whether any user may pass through the folders above `folder`.
bool ReachableByAnyone(const fs::path& folder)
{
    for (fs::path above = folder.parent_path(); !above.empty(); above = above.parent_path()) {
        struct stat info {};
        if (::stat(above.c_str(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        if (above == above.root_path())
            break;
    }
    return true;
}

// The unprivileged user to run the copy as, given `folder`; null when this
// process is not root, there is no such user or it could not reach the
// folder (the tests then say so).
const passwd* PlainUserOwning(const fs::path& folder)
{
    if (!kAsPlainUser || ::geteuid() != 0 || !ReachableByAnyone(folder))
        return nullptr;
    const passwd* user = ::getpwnam("nobody");
    if (!user || ::chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0)
        return nullptr;
    return user;
}

// Ends this process when the user cannot be taken on.
void BecomeUser(const passwd& user)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.pw_gid) != 0 || ::setuid(user.pw_uid) != 0) {
        std::perror("dropping to an unprivileged user");
        std::_Exit(127);
    }
}

int RunFromCopy(char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "velnort-settings-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    const fs::path copy = folder / "test_settings";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    ::setenv(kRunningFromCopy, "1", 1);
    const passwd* plainUser = PlainUserOwning(folder);

    const pid_t child = ::fork();
    if (child == 0) {
        if (plainUser)
            BecomeUser(*plainUser);
        // The copy goes down with this process, so no test outlives a
        // time-out. (Set after the change of user, which would clear it.)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execv(copy.c_str(), argv);
        std::perror("execv");
        std::_Exit(127);
    }
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    // The tests may have left the folder without write permission.
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
    if (!waited)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv(kRunningFromCopy))
        return RunFromCopy(argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

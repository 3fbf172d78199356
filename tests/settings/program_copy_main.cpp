// The program keeps its settings files beside its executable. So that the
// tests own that folder, this test program runs its tests from a copy of
// itself in a new temporary folder, which goes when the copy ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRunningFromCopy = "VELNORT_SETTINGS_TEST_COPY";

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

    const pid_t child = ::fork();
    if (child == 0) {
        // The copy goes down with this process, so no test outlives a time-out.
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

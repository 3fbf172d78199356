// Starts a copy of the real program (offscreen) and times it until it holds
// its marker, then a second copy of the same name until it has ended by
// itself; prints the medians. The copy's file name is the benchmark's own,
// so a copy of the program that runs meanwhile does not stop it.
#include "bench/common/child_run.h"
#include "platform/win/mutex_place.h"
#include "platform/win/owned_fd.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long long kGiveUpNs = 60'000'000'000LL;
constexpr const char* kName = "velnort-bench-marker";

pid_t Start(const fs::path& program)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Whether `pid` holds a shared lock (as a marker is held), from the kernel's table.
bool HoldsMarker(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string id, kind, mode, access;
        long owner = 0;
        fields >> id >> kind >> mode >> access >> owner;
        if (kind == "FLOCK" && access == "READ" && owner == pid)
            return true;
    }
    return false;
}

// Milliseconds from `startedNs` until `done` holds; negative when it never did.
template <class Done>
double MsUntil(long long startedNs, Done done)
{
    while (!done()) {
        if (MonotonicNs() - startedNs > kGiveUpNs)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return (MonotonicNs() - startedNs) / 1e6;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string pattern = (fs::temp_directory_path() / "velnort-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path folder = pattern;
    const fs::path program = folder / kName;
    fs::copy_file(VELNORT_EXE, program);

    std::vector<double> toMarker, secondToEnd;
    bool ok = true;
    for (int run = -1; run < runs && ok; ++run) {  // run -1 warms the file cache
        const long long firstStarted = MonotonicNs();
        const pid_t first = Start(program);
        const double marker = MsUntil(firstStarted, [&] { return HoldsMarker(first); });
        const long long secondStarted = MonotonicNs();
        const pid_t second = Start(program);
        int status = 0;
        const double ended = MsUntil(secondStarted, [&] { return waitpid(second, &status, WNOHANG) == second; });
        ok = marker >= 0 && ended >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0)
            Stop(second);
        Stop(first);
        if (run >= 0) {
            toMarker.push_back(marker);
            secondToEnd.push_back(ended);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    {
        const OwnedFd mutexFolder(OpenMutexFolder(UsersMutexRoots()));
        if (mutexFolder.get() >= 0)
            unlinkat(mutexFolder.get(), (std::string(kName) + ".mutex").c_str(), 0);
    }
    if (!ok) {
        std::fprintf(stderr, "a copy did not take its marker, or the second copy did not end by itself, within 60 s\n");
        return 1;
    }
    std::printf("start to holding the marker      %8.1f ms   (median of %d)\n", Median(toMarker), runs);
    std::printf("second copy, start to its end    %8.1f ms   (median of %d)\n", Median(secondToEnd), runs);
    return 0;
}

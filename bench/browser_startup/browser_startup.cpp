// Start-up time and idle memory of a window with the browser control (no
// page opened yet) against the same window without it, each started in its
// own process, alternately and many times over; medians and their ratios.
// A third row shows the same window after its first (blank) page, which is
// where the engine's cost belongs. Run it under a window system, e.g.
//   xvfb-run -a build/bench/browser_startup/browser_startup [runs]
// The engine's own helper processes are not counted in the last row.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Variant {
    const char* name;
    const char* program;
    const char* argument;  // nullptr for none
    std::vector<double> startMs;
    std::vector<long> idleKb;
};

long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Starts the window once; false when it did not show and report.
bool RunOnce(Variant& variant)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    const long long started = MonotonicNs();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // The engine's start-up chatter would bury the table.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execl(variant.program, variant.program, variant.argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    long long shownNs = 0;
    long idleKb = 0;
    if (std::sscanf(text.c_str(), "%lld %ld", &shownNs, &idleKb) != 2 || shownNs <= started)
        return false;
    variant.startMs.push_back(static_cast<double>(shownNs - started) / 1e6);
    variant.idleKb.push_back(idleKb);
    return true;
}

template <class T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Variant variants[] = {
        {"without the control", WINDOW_WITHOUT_BROWSER, nullptr, {}, {}},
        {"with the control", WINDOW_WITH_BROWSER, nullptr, {}, {}},
        {"after the first page", WINDOW_WITH_BROWSER, "page", {}, {}},
    };

    for (int run = 0; run <= runs; ++run) {  // the first run only warms the file cache
        for (Variant& variant : variants) {
            if (!RunOnce(variant)) {
                std::fprintf(stderr, "%s: the window did not show and report\n", variant.name);
                return 1;
            }
            if (run == 0) {
                variant.startMs.clear();
                variant.idleKb.clear();
            }
        }
    }

    const double baseMs = Median(variants[0].startMs);
    const long baseKb = Median(variants[0].idleKb);
    std::printf("%-22s %14s %9s %14s %9s\n", "window", "start to shown", "ratio", "idle RSS", "ratio");
    for (const Variant& variant : variants) {
        const double ms = Median(variant.startMs);
        const long kb = Median(variant.idleKb);
        std::printf("%-22s %11.1f ms %8.2fx %10ld KiB %8.2fx\n", variant.name, ms, ms / baseMs, kb,
                    static_cast<double>(kb) / static_cast<double>(baseKb));
    }
    const double startRatio = Median(variants[1].startMs) / baseMs;
    const double memoryRatio = static_cast<double>(Median(variants[1].idleKb)) / static_cast<double>(baseKb);
    std::printf("medians of %d runs; goal for the control before its first page: within 1.30x on both: %s\n",
                runs, startRatio <= 1.3 && memoryRatio <= 1.3 ? "met" : "NOT met");
    return 0;
}

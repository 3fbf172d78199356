// Start-up time and idle memory of a window with the browser control (no
// page opened yet) against the same window without it, each started in its
// own process, alternately and many times over; medians and their ratios.
// A third row shows the same window after its first (blank) page, which is
// where the engine's cost belongs. Run it under a window system, e.g.
//   xvfb-run -a build/bench/browser_startup/browser_startup [runs]
// The engine's own helper processes are not counted in the last row.
#include "bench/common/child_run.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Variant {
    const char* name;
    const char* program;
    const char* argument;  // nullptr for none
    std::vector<double> startMs;
    std::vector<long> idleKb;
};

// Starts the window once; false when it did not show and report.
bool RunOnce(Variant& variant)
{
    const ChildRun run = RunChild(variant.program, variant.argument, true);
    long long shownNs = 0;
    long idleKb = 0;
    if (!run.ok || std::sscanf(run.output.c_str(), "%lld %ld", &shownNs, &idleKb) != 2 || shownNs <= run.startedNs)
        return false;
    variant.startMs.push_back(static_cast<double>(shownNs - run.startedNs) / 1e6);
    variant.idleKb.push_back(idleKb);
    return true;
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

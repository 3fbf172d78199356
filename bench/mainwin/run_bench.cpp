// Starts the main window and a bare Qt window with the same controls, each
// in its own process and several times over, and prints the time from start
// to window shown and the peak resident memory of each, with their ratios.
//
// Each child prints the monotonic clock (nanoseconds) at the moment its
// window is first exposed and then exits; the peak memory comes from wait4.
#include "bench/common/child_run.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Sample {
    double startMs = 0;
    long peakKb = 0;
};

bool RunOnce(const char* program, Sample& sample)
{
    const ChildRun run = RunChild(program, nullptr, false);
    const long long shown = std::atoll(run.output.c_str());
    if (!run.ok || shown <= run.startedNs)
        return false;
    sample.startMs = static_cast<double>(shown - run.startedNs) / 1e6;
    sample.peakKb = run.peakKb;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const char* programs[2] = {VELNORT_WINDOW, BARE_WINDOW};
    const char* names[2] = {"velnort main window", "bare Qt window"};

    std::vector<double> times[2];
    std::vector<long> peaks[2];
    for (int run = -1; run < runs; ++run) {  // run -1 warms the file cache
        for (int which = 0; which < 2; ++which) {
            Sample sample;
            if (!RunOnce(programs[which], sample)) {
                std::fprintf(stderr, "%s did not start and show its window\n", programs[which]);
                return 1;
            }
            if (run >= 0) {
                times[which].push_back(sample.startMs);
                peaks[which].push_back(sample.peakKb);
            }
        }
    }

    double time[2];
    long peak[2];
    for (int which = 0; which < 2; ++which) {
        time[which] = Median(times[which]);
        peak[which] = Median(peaks[which]);
        std::printf("%-20s start to shown %8.1f ms   peak RSS %7ld KB   (median of %d)\n",
                    names[which], time[which], peak[which], runs);
    }
    const double timeRatio = time[0] / time[1];
    const double memoryRatio = static_cast<double>(peak[0]) / static_cast<double>(peak[1]);
    std::printf("ratio               start %.2fx   peak RSS %.2fx   (goal: within 1.30x on both: %s)\n",
                timeRatio, memoryRatio, timeRatio <= 1.3 && memoryRatio <= 1.3 ? "met" : "NOT met");
    return 0;
}

// Starts the main window and a bare Qt window with the same controls, each
// in its own process and several times over, and prints the time from start
// to window shown and the peak resident memory of each, with their ratios.
// Then the same for the main window restoring a one-line description of
// 1 MB and of 10 MB (one run of letters, without a break opportunity)
// against an empty one.
//
// Each child prints the monotonic clock (nanoseconds) at the moment its
// window is first exposed and then exits; the peak memory comes from wait4.
#include "bench/common/child_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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

// The median time to shown and peak memory of `runs` starts of `program`,
// after one that warms the file cache; false when one failed.
bool Measure(const char* program, int runs, Sample& median)
{
    std::vector<double> times;
    std::vector<long> peaks;
    for (int run = -1; run < runs; ++run) {
        Sample sample;
        if (!RunOnce(program, sample)) {
            std::fprintf(stderr, "%s did not start and show its window\n", program);
            return false;
        }
        if (run >= 0) {
            times.push_back(sample.startMs);
            peaks.push_back(sample.peakKb);
        }
    }
    median = {Median(times), Median(peaks)};
    return true;
}

// The main window's program copied into a new folder, where it finds a
// description file of one line of `bytes` bytes. The folder goes with it.
// Its file name is not the program's, so a copy of the program that runs
// meanwhile does not stop it.
class ProgramWithDescription {
public:
    explicit ProgramWithDescription(std::size_t bytes)
    {
        std::string pattern = (fs::temp_directory_path() / "velnort-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        folder_ = pattern;
        fs::copy_file(VELNORT_WINDOW, folder_ / "velnort-bench");
        std::ofstream(folder_ / "postmemo.ini", std::ios::binary) << std::string(bytes, 'a');
    }
    ~ProgramWithDescription()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Path() const { return (folder_ / "velnort-bench").string(); }

private:
    fs::path folder_;
};

bool CompareDescriptions(int runs)
{
    const struct {
        const char* name;
        std::size_t bytes;
    } sizes[] = {{"empty description", 0}, {"1 MB one line", 1u << 20}, {"10 MB one line", 10u << 20}};
    double empty = 0;
    for (const auto& size : sizes) {
        const ProgramWithDescription program(size.bytes);
        Sample median;
        if (!Measure(program.Path().c_str(), runs, median))
            return false;
        if (size.bytes == 0)
            empty = median.startMs;
        std::printf("%-20s start to shown %8.1f ms   peak RSS %7ld KB   (%.2fx the empty one)\n", size.name,
                    median.startMs, median.peakKb, median.startMs / empty);
    }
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
    return CompareDescriptions(runs) ? 0 : 1;
}

// What the start-up benchmarks share: a window program started in a child
// process with its standard output captured, and medians.
#pragma once

#include "bench/common/monotonic_clock.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

struct ChildRun {
    bool ok = false;           // started, and ended with exit code 0
    long long startedNs = 0;   // the clock just before the child was started
    std::string output;        // all it wrote to standard output
    long peakKb = 0;           // its peak resident memory
};

// Runs `program` (with `argument` unless null) to its end. `quiet` sends its
// standard error to /dev/null, for programs whose chatter would bury a table.
inline ChildRun RunChild(const char* program, const char* argument, bool quiet)
{
    ChildRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    run.startedNs = MonotonicNs();
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (quiet)
            dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        execl(program, program, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    run.ok = wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKb = usage.ru_maxrss;
    return run;
}

template <class T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The clock the start-up benchmarks and their window programs agree on.
#pragma once

#include <ctime>

inline long long MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

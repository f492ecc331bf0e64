// Small helpers shared by the benchmarks.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kerto::bench {

inline double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Processor time of the process so far (user and system), in seconds: on a shared machine it
// says more than the wall clock.
inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Peak resident memory of the process so far, in megabytes.
inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The middle of the measured times.
inline double median(std::vector<double> ms) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Milliseconds of repeated steps, reported as median and worst.
struct Timing {
    std::vector<double> ms;
    void add(const std::function<void()>& step) {
        const double start = seconds();
        step();
        ms.push_back((seconds() - start) * 1000);
    }
    void report(const char* what) const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-28s median %7.2f ms, worst %7.2f ms (%zu times)\n", what, median(ms),
                    sorted.back(), ms.size());
    }
    void report(const char* what, double goal) const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double middle = median(ms);
        std::printf("  %-34s median %8.2f ms, worst %8.2f ms (%zu times) goal %5.0f ms %s\n", what,
                    middle, sorted.back(), ms.size(), goal, middle <= goal ? "ok" : "MISSED");
    }
};

inline Timing repeat(int times, const std::function<void()>& step) {
    Timing t;
    for (int i = 0; i < times; ++i) t.add(step);
    return t;
}

}  // namespace kerto::bench

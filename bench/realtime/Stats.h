#pragma once

// Small helpers shared by the real-time measurements.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace bench {

// CPU time of the whole process (all threads, user and system), in ns.
inline std::int64_t processCpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& tv) { return static_cast<std::int64_t>(tv.tv_sec) * 1'000'000'000 + tv.tv_usec * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Prints count, median, 90th and 99th percentile and maximum of lateness
// values given in ns, as milliseconds.
inline void printLateness(const char* what, std::vector<std::int64_t> values)
{
    if (values.empty()) {
        std::printf("%-28s no ticks\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values[static_cast<std::size_t>(q * (values.size() - 1) + 0.5)] / 1e6; };
    std::printf("%-28s n=%zu  median %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms  min %.3f ms\n", what,
        values.size(), at(0.5), at(0.9), at(0.99), values.back() / 1e6, values.front() / 1e6);
}

} // namespace bench

#pragma once

// Small helpers shared by the real-time measurements.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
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

// Context switches of every thread of the process so far: each time a
// thread blocks and is woken (voluntary) or is put aside (involuntary). The
// voluntary ones count the wake-ups of a loop that blocks between events.
struct Switches {
    std::int64_t voluntary = 0;
    std::int64_t involuntary = 0;
};
inline Switches processSwitches()
{
    Switches total;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return total;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/status", task->d_name);
        std::FILE* f = std::fopen(path, "r");
        if (!f)
            continue;
        char line[256];
        long long n = 0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1)
                total.voluntary += n;
            else if (std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1)
                total.involuntary += n;
        }
        std::fclose(f);
    }
    closedir(tasks);
    return total;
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

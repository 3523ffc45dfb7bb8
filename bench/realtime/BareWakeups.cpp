// The cheapest loop that wakes 100 times a second: an absolute timerfd on
// CLOCK_MONOTONIC, read and re-armed, nothing else. The yardstick for the
// program's final state, where Timer7 ticks every 10 ms and nothing changes.
//
//   bare-wakeups [--skip S] [--seconds S] [--slack NS] [--epoll 1]
//
// --epoll 1 waits in epoll_wait on the timerfd, as the program's waiter does,
// instead of in read(): what the way of waiting itself costs.
// --slack sets the timer slack first (prctl PR_SET_TIMERSLACK), as
// prechod-lateness does, so that both run with the same.
// Wakes for skip + seconds and measures CPU and lateness over the last
// `seconds` (so it can be started beside the program and measure the same
// stretch of time).
#include "Stats.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    double skip = 0, seconds = 20;
    long slack = 0;
    bool viaEpoll = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--skip"))
            skip = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--slack"))
            slack = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--epoll"))
            viaEpoll = std::atoi(argv[i + 1]) != 0;
    }
    if (slack > 0 && prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack), 0, 0, 0) != 0)
        std::perror("prctl(PR_SET_TIMERSLACK)");
    constexpr std::int64_t period = 10'000'000;
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (fd < 0) {
        std::perror("timerfd_create");
        return 1;
    }
    const int epollFd = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    if (viaEpoll && (epollFd < 0 || epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &watch) != 0)) {
        std::perror("epoll");
        return 1;
    }
    const std::int64_t start = nowNs();
    const std::int64_t measureFrom = start + static_cast<std::int64_t>(skip * 1e9);
    const std::int64_t end = measureFrom + static_cast<std::int64_t>(seconds * 1e9);
    std::vector<std::int64_t> lateness;
    std::int64_t cpuFrom = 0, wallFrom = 0;
    bench::Switches switchesFrom;
    for (std::int64_t due = start + period; due <= end; due += period) {
        itimerspec spec{};
        spec.it_value = {static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
        timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr);
        std::uint64_t expirations = 0;
        epoll_event ready{};
        if (viaEpoll ? epoll_wait(epollFd, &ready, 1, -1) < 0 : read(fd, &expirations, sizeof expirations) < 0)
            return 1;
        const std::int64_t now = nowNs();
        if (due >= measureFrom) {
            if (!wallFrom) {
                wallFrom = now;
                cpuFrom = bench::processCpuNs();
                switchesFrom = bench::processSwitches();
            }
            lateness.push_back(now - due);
        }
    }
    const std::int64_t cpu = bench::processCpuNs() - cpuFrom;
    const std::int64_t wall = nowNs() - wallFrom;
    std::printf("bare 100 Hz timerfd loop:    %7.1f ms in %7.1f s = %.3f %% of a core\n", cpu / 1e6, wall / 1e9,
        100.0 * static_cast<double>(cpu) / static_cast<double>(wall));
    std::printf("  bare loop wake-ups:        %.1f a second (voluntary context switches)\n",
        (bench::processSwitches().voluntary - switchesFrom.voluntary) / (wall / 1e9));
    bench::printLateness("  bare loop lateness", lateness);
    close(epollFd);
    close(fd);
    return 0;
}

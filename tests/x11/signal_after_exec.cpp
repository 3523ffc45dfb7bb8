// Runs a program and sends it a signal a given time after its exec, as
// closely as a parent can tell: the moment the exec has replaced the child
// (a close-on-exec pipe reaches its end), not when the child was forked.
// Prints "exit N" or "signal N" for how the program ended, whether the
// signal was blocked in the program when it was sent ("blocked" or
// "unblocked": prechod blocks it in its first instructions, once the dynamic
// loader has mapped the C library for it), and the moments of the exec
// and of the signal in milliseconds after the fork. With "main" for MS the
// signal goes as soon as the program has blocked it.
//
//   signal_after_exec SIGNAL MS|main PROGRAM [ARG...]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double millisecondsSince(const timespec& start)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1e3 + (now.tv_nsec - start.tv_nsec) / 1e6;
}

timespec plusMilliseconds(timespec t, double ms)
{
    const long long ns = t.tv_nsec + static_cast<long long>(ms * 1e6);
    t.tv_sec += static_cast<time_t>(ns / 1'000'000'000);
    t.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return t;
}

// Whether `sig` is blocked in the process, from its SigBlk line.
bool blockedIn(pid_t pid, int sig)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* status = std::fopen(path, "r");
    if (!status)
        return false;
    char line[256];
    unsigned long long mask = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "SigBlk: %llx", &mask) == 1)
            break;
    std::fclose(status);
    return (mask >> (sig - 1)) & 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: signal_after_exec SIGNAL MS|main PROGRAM [ARG...]\n");
        return 2;
    }
    const int sig = std::atoi(argv[1]);
    const bool atMain = std::strcmp(argv[2], "main") == 0;
    const double delay = atMain ? 0 : std::atof(argv[2]);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return 2;
    timespec forked{};
    clock_gettime(CLOCK_MONOTONIC, &forked);
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        // The program starts as it would from a desktop: default actions
        // (a shell leaves SIGINT ignored in background jobs), nothing blocked.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        close(pipeFds[0]);
        execv(argv[3], argv + 3);
        const int error = errno;
        (void)!write(pipeFds[1], &error, sizeof error);
        _exit(127);
    }
    close(pipeFds[1]);
    int error = 0;
    if (read(pipeFds[0], &error, sizeof error) > 0) {
        std::fprintf(stderr, "signal_after_exec: cannot run %s: %s\n", argv[3], std::strerror(error));
        waitpid(child, nullptr, 0);
        return 2;
    }
    timespec execed{};
    clock_gettime(CLOCK_MONOTONIC, &execed);
    const double execAt = millisecondsSince(forked);
    const timespec at = plusMilliseconds(execed, delay);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    for (int i = 0; atMain && i < 100'000 && !blockedIn(child, sig); ++i) {
        const timespec pause{0, 100'000};
        nanosleep(&pause, nullptr);
    }
    // Read before the signal goes: the program may block it a moment later,
    // but never unblocks it.
    const bool blocked = blockedIn(child, sig);
    const double sentAt = millisecondsSince(forked);
    kill(child, sig);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const double endedAt = millisecondsSince(forked);
    if (WIFEXITED(status))
        std::printf("exit %d", WEXITSTATUS(status));
    else
        std::printf("signal %d", WTERMSIG(status));
    std::printf(" %s exec %.3f sent %.3f ended %.3f\n", blocked ? "blocked" : "unblocked", execAt, sentAt, endedAt);
    return 0;
}

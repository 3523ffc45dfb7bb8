// The reference for the program's tick lateness: a bare loop on one
// high-resolution waitable timer, waited on with MsgWaitForMultipleObjectsEx
// as the program waits, every `period` ms for `count` ticks; prints each
// tick's lateness in microseconds, one a line:
//   bare-timer.exe [PERIOD_MS COUNT]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

int main(int argc, char** argv)
{
    const long long period = argc == 3 ? std::atoll(argv[1]) : 10;
    const int count = argc == 3 ? std::atoi(argv[2]) : 2000;
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) {
        std::fprintf(stderr, "bare-timer: no high-resolution timer\n");
        return 1;
    }
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    const auto nowUs = [&] {
        QueryPerformanceCounter(&counter);
        return counter.QuadPart * 1'000'000 / frequency.QuadPart;
    };
    const long long start = nowUs();
    for (int i = 1; i <= count; ++i) {
        const long long due = start + i * period * 1000;
        for (;;) {
            const long long now = nowUs();
            if (now >= due)
                break;
            LARGE_INTEGER relative;
            relative.QuadPart = -(due - now) * 10;
            SetWaitableTimerEx(timer, &relative, 0, nullptr, nullptr, nullptr, 0);
            MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
        std::printf("%lld\n", nowUs() - due);
    }
    CloseHandle(timer);
    return 0;
}

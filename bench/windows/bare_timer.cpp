// The reference for the program's tick lateness: a bare loop on one
// high-resolution waitable timer, every `period` ms for `count` ticks,
// waiting as the program waits: a shown window of the program's size (so
// that the thread has its window system connection, as the program's has),
// the timer armed at the next deadline relative to the clock and rounded up
// to 100 ns, MsgWaitForMultipleObjectsEx on it and the queue, and the queue
// emptied after a tick has been taken. Prints each tick's lateness in
// microseconds, one a line. The ticks fall due every PERIOD_MS ms, COUNT
// times, or, with "-", at the moments (ms after the start, one a line, in
// order) read from standard input, such as the program's own ticks:
//   bare-timer.exe [PERIOD_MS COUNT | -]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

void emptyQueue()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

HWND showWindow()
{
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    type.lpszClassName = L"BareTimer";
    if (!RegisterClassExW(&type))
        return nullptr;
    RECT outer{0, 0, 536, 403};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW(0, type.lpszClassName, L"bare-timer", WS_OVERLAPPEDWINDOW, 200, 126,
        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, type.hInstance, nullptr);
    if (window)
        ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    // Moments in ms after the start.
    std::vector<long long> moments;
    if (argc == 2 && std::strcmp(argv[1], "-") == 0) {
        for (long long ms; std::scanf("%lld", &ms) == 1;)
            moments.push_back(ms);
    } else {
        const long long period = argc == 3 ? std::atoll(argv[1]) : 10;
        const int count = argc == 3 ? std::atoi(argv[2]) : 2000;
        for (int i = 1; i <= count; ++i)
            moments.push_back(i * period);
    }
    if (moments.empty()) {
        std::fprintf(stderr, "bare-timer: no moments\n");
        return 1;
    }
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) {
        std::fprintf(stderr, "bare-timer: no high-resolution timer\n");
        return 1;
    }
    if (!showWindow()) {
        std::fprintf(stderr, "bare-timer: no window\n");
        return 1;
    }
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    const auto nowNs = [&] {
        QueryPerformanceCounter(&counter);
        // As the program's clock reads it.
        return counter.QuadPart / frequency.QuadPart * 1'000'000'000
            + counter.QuadPart % frequency.QuadPart * 1'000'000'000 / frequency.QuadPart;
    };
    // Let the window show before the first tick.
    const DWORD shownBy = GetTickCount() + 500;
    while (GetTickCount() < shownBy) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        emptyQueue();
    }
    const long long start = nowNs();
    for (const long long ms : moments) {
        const long long due = start + ms * 1'000'000;
        for (;;) {
            const long long now = nowNs();
            if (now >= due)
                break;
            LARGE_INTEGER relative;
            relative.QuadPart = -((due - now + 99) / 100);
            SetWaitableTimerEx(timer, &relative, 0, nullptr, nullptr, nullptr, 0);
            if (MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0)
                emptyQueue();
        }
        std::printf("%lld\n", (nowNs() - due) / 1000);
        emptyQueue();
    }
    CloseHandle(timer);
    return 0;
}

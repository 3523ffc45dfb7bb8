#include "platform/win32/TimerWait.h"

#include "base/Error.h"
#include "platform/win32/Win32Error.h"

#include <windows.h>


#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform::win32 {

namespace {

// timeBeginPeriod or timeEndPeriod of winmm.dll, which is loaded only on
// the systems that need it: linked, it would be loaded at every start (with
// msacm32.dll under wine), which costs the first picture milliseconds.
bool timerPeriod(const char* function)
{
    using Period = UINT(WINAPI*)(UINT);
    HMODULE winmm = LoadLibraryW(L"winmm.dll");
    const auto call = winmm ? reinterpret_cast<Period>(GetProcAddress(winmm, function)) : nullptr;
    return call && call(1) == 0; // TIMERR_NOERROR
}

} // namespace

void TimerWait::HandleCloser::operator()(void* handle) const
{
    CloseHandle(handle);
}

TimerWait::TimerWait(const QpcClock& clock)
    : m_clock(clock)
{
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer) {
        // Refused before Windows 10 1803: a plain timer, which wakes on the
        // system's timer ticks, made 1 ms apart for the program's lifetime.
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        if (!timer)
            throw base::Error(base::ErrorKind::System, lastErrorText("Cannot make a waitable timer"));
        m_periodSet = timerPeriod("timeBeginPeriod");
    }
    m_timer.reset(timer);
}

TimerWait::~TimerWait()
{
    if (m_periodSet)
        timerPeriod("timeEndPeriod");
}

TimerWait::Wake TimerWait::wait(std::optional<app::Time> deadline)
{
    HANDLE timer = m_timer.get();
    for (bool slept = false;; slept = true) {
        DWORD count = 0;
        if (deadline) {
            const app::Time now = m_clock.now();
            if (now >= *deadline)
                return slept ? Wake::Timer : Wake::Deadline;
            // Relative, in 100 ns units, rounded up so that it never fires
            // before the deadline; negative means relative.
            LARGE_INTEGER due;
            due.QuadPart = -((*deadline - now + 99) / 100);
            if (!SetWaitableTimerEx(timer, &due, 0, nullptr, nullptr, nullptr, 0))
                throw base::Error(base::ErrorKind::System, lastErrorText("Cannot set the waitable timer"));
            count = 1;
        }
        const DWORD woke = MsgWaitForMultipleObjectsEx(
            count, count ? &timer : nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke == WAIT_OBJECT_0 + count)
            return Wake::Message;
        if (woke == WAIT_FAILED)
            throw base::Error(base::ErrorKind::System, lastErrorText("Cannot wait for the next moment"));
        // The timer fired: the clock is looked at again, since a timer of
        // the system's own granularity may fire a little before it.
    }
}

} // namespace platform::win32

#include "platform/win32/QpcClock.h"

#include <windows.h>

namespace platform::win32 {

QpcClock::QpcClock()
{
    LARGE_INTEGER frequency;
    // Never fails on Windows XP and later.
    QueryPerformanceFrequency(&frequency);
    m_frequency = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

app::Time QpcClock::now() const
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // Whole seconds and the rest apart, so that nothing overflows for
    // centuries of uptime at any frequency.
    const std::int64_t seconds = counter.QuadPart / m_frequency;
    const std::int64_t rest = counter.QuadPart % m_frequency;
    return seconds * 1'000'000'000 + rest * 1'000'000'000 / m_frequency;
}

} // namespace platform::win32

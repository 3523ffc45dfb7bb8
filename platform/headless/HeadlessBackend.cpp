#include "platform/headless/HeadlessBackend.h"

#include "base/Error.h"

namespace platform::headless {

app::Duration VirtualClock::interval(std::uint32_t ms) const
{
    const app::Duration exact = app::milliseconds(ms);
    if (m_granularity <= 0 || exact == 0)
        return exact;
    return (exact + m_granularity - 1) / m_granularity * m_granularity;
}

void HeadlessBackend::waitUntil(std::optional<app::Time> deadline)
{
    // Nothing else can happen without a window: a wait for ever would hang.
    if (!deadline)
        throw base::Error(base::ErrorKind::Internal, "headless loop waits with nothing due");
    m_clock.advanceTo(*deadline);
}

} // namespace platform::headless

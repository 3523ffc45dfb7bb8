#pragma once

#include "app/Clock.h"

#include <cstdint>

namespace platform::win32 {

// QueryPerformanceCounter in nanoseconds: steady, never going back, and
// what the waits measure their deadlines against.
class QpcClock final : public app::Clock {
public:
    QpcClock();
    app::Time now() const override;

private:
    std::int64_t m_frequency; // counts per second
};

} // namespace platform::win32

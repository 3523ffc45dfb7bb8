#pragma once

#include "app/Clock.h"

namespace platform {

// CLOCK_MONOTONIC in nanoseconds, as is: the platform's waits take these
// moments as absolute deadlines on the same clock.
class RealClock final : public app::Clock {
public:
    app::Time now() const override;
};

} // namespace platform

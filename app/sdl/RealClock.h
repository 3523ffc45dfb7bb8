#pragma once

#include "app/core/Clock.h"

namespace app {

// CLOCK_MONOTONIC in nanoseconds, as is: the platform's waits take these
// moments as absolute deadlines on the same clock.
class RealClock final : public Clock {
public:
    Time now() const override;
};

} // namespace app

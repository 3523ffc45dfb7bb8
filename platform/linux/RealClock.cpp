#include "platform/linux/RealClock.h"

#include <time.h>

namespace platform {

app::Time RealClock::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<app::Time>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace platform

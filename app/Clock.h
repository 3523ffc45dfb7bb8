#pragma once

#include <cstdint>

namespace app {

// Moments and durations in nanoseconds on the loop's clock.
using Time = std::int64_t;
using Duration = std::int64_t;

inline constexpr Duration milliseconds(std::int64_t ms) { return ms * 1'000'000; }

// Where the loop's time comes from: the real monotonic clock in the program,
// a virtual one in tests and in the replay tool.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Time now() const = 0;
    // The interval a timer of `ms` milliseconds really gets on this clock.
    virtual Duration interval(std::uint32_t ms) const { return milliseconds(ms); }
};

} // namespace app

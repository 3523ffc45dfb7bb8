#pragma once

#include "app/Clock.h"
#include "tools/image/Video.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace replay {

// The largest moment any flag takes, in milliseconds: far beyond any story,
// and small enough that no schedule can overflow.
constexpr std::int64_t maxMomentMs = 1'000'000'000'000;

// A decimal number as written: value = digits × 10^shift nanoseconds.
struct Decimal {
    bool negative = false;
    std::string digits;
    long shift = 0;
};
// [+-]digits[.digits][e[+-]digits], with at least one digit before the
// exponent; nullopt for any other text.
std::optional<Decimal> readDecimal(std::string_view text);

// A decimal number of milliseconds ("2500", "15.625", "1e3") as nanoseconds.
// `exact` tells whether no digit below a nanosecond was dropped; nullopt when
// the text is not such a number or lies beyond maxMomentMs.
struct ParsedTime {
    app::Time ns = 0;
    bool exact = true;
};
std::optional<ParsedTime> parseMilliseconds(std::string_view text);

// A constant frame rate as written: "25", "29.97", "30000/1001"; nullopt
// when the text is none, or lies outside 0.01 to 1000.
std::optional<image::FrameRate> parseFrameRate(std::string_view text);

} // namespace replay

#pragma once

#include "app/Clock.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// A command line the tool cannot follow; main() prints it as a usage error.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FrameRequest {
    app::Time at = 0; // ns after t = 0
    std::string path;
};

struct Options {
    bool trace = false;
    app::Time until = app::milliseconds(34000);
    app::Duration granularity = 0; // 0: the exact nominal clock
    int pixelsPerInch = 96;
    std::vector<FrameRequest> frames; // in command-line order
    std::optional<std::string> gif;
    bool realtime = false;
    bool help = false;
};

// A decimal number of milliseconds ("2500", "15.625", "1e3") as nanoseconds.
// `exact` tells whether no digit below a nanosecond was dropped; nullopt when
// the text is not such a number or lies beyond the clock's range.
struct ParsedTime {
    app::Time ns = 0;
    bool exact = true;
};
std::optional<ParsedTime> parseMilliseconds(std::string_view text);

// Throws UsageError for anything it does not understand.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();

} // namespace replay

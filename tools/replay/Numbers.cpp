/*
 * Turns text into times and frame rates without floating point. For a time, readDecimal() collects
 * the digits and a power of ten that already includes the step from milliseconds to nanoseconds,
 * and toNanoseconds() applies it by adding zeros or cutting digits. Frame rates become a reduced
 * fraction. Malformed or out-of-range text gives an empty optional.
 */
#include "tools/replay/Numbers.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string>

namespace replay {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads [0-9]* from `text` at `pos` into `digits`.
void takeDigits(std::string_view text, std::size_t& pos, std::string& digits)
{
    while (pos < text.size() && isDigit(text[pos]))
        digits += text[pos++];
}

// Done on the digits themselves, so that no binary fraction can round a
// moment such as 15.625 ms.
std::optional<ParsedTime> toNanoseconds(const Decimal& d)
{
    ParsedTime result;
    // Zero arrives without digits, so its shift does not matter: "0e999999" is accepted.
    if (d.digits.empty())
        return result;
    std::string whole;
    if (d.shift >= 0) {
        // Refused before the string is built, as the exponent could otherwise ask for about a
        // million zeros.
        if (d.shift > 19)
            return std::nullopt;
        whole = d.digits + std::string(static_cast<std::size_t>(d.shift), '0');
    } else {
        // "1.2345678" has the digits 12345678 and shift -1: 7 digits are kept, giving 1234567 ns,
        // and the dropped 8 makes it inexact.
        const long keep = static_cast<long>(d.digits.size()) + d.shift;
        whole = keep > 0 ? d.digits.substr(0, static_cast<std::size_t>(keep)) : std::string();
        const std::string dropped = keep > 0 ? d.digits.substr(static_cast<std::size_t>(keep)) : d.digits;
        result.exact = dropped.find_first_not_of('0') == std::string::npos;
    }
    if (whole.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    if (!whole.empty()) {
        auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), value);
        if (ec != std::errc() || value > static_cast<std::uint64_t>(app::milliseconds(maxMomentMs)))
            return std::nullopt;
    }
    // "-0.0000005" is half a nanosecond below zero: its value is 0 here, and the step below makes
    // it -1.
    result.ns = d.negative ? -static_cast<app::Time>(value) : static_cast<app::Time>(value);
    // A moment between two nanoseconds counts as the earlier one; below zero
    // that is one further down.
    if (d.negative && !result.exact)
        --result.ns;
    return result;
}

} // namespace

std::optional<Decimal> readDecimal(std::string_view text)
{
    Decimal d;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        d.negative = text[pos++] == '-';
    takeDigits(text, pos, d.digits);
    const std::size_t integerDigits = d.digits.size();
    // "5." and ".5" both pass; a lone "." leaves no digits and is refused.
    if (pos < text.size() && text[pos] == '.')
        takeDigits(text, ++pos, d.digits);
    if (d.digits.empty())
        return std::nullopt;
    long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negativeExponent = text[pos++] == '-';
        std::string exponentDigits;
        takeDigits(text, pos, exponentDigits);
        // Six digits at most keep std::stol and the sum below within a long.
        if (exponentDigits.empty() || exponentDigits.size() > 6)
            return std::nullopt;
        exponent = negativeExponent ? -std::stol(exponentDigits) : std::stol(exponentDigits);
    }
    if (pos != text.size())
        return std::nullopt;
    // Each digit after the point lowers the power by one, and 6 leads from milliseconds to
    // nanoseconds: "15.625" gives 0 - 3 + 6 = 3, so 15 625 000 ns. This counts digits, so it must
    // come before leading zeros are erased.
    d.shift = exponent - static_cast<long>(d.digits.size() - integerDigits) + 6;
    d.digits.erase(0, std::min(d.digits.find_first_not_of('0'), d.digits.size()));
    return d;
}

std::optional<ParsedTime> parseMilliseconds(std::string_view text)
{
    const std::optional<Decimal> decimal = readDecimal(text);
    return decimal ? toNanoseconds(*decimal) : std::nullopt;
}

std::optional<image::FrameRate> parseFrameRate(std::string_view text)
{
    // "N/D", or a decimal with at most six digits after its point.
    std::int64_t frames = 0;
    std::int64_t seconds = 1;
    const std::size_t slash = text.find('/');
    auto number = [](std::string_view digits) -> std::optional<std::int64_t> {
        std::int64_t value = 0;
        // Twelve digits fit in 64 bits, even after the factors of 100 and 1000 in the range check.
        if (digits.empty() || digits.size() > 12 || !std::all_of(digits.begin(), digits.end(), isDigit))
            return std::nullopt;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    };
    if (slash != std::string_view::npos) {
        const auto n = number(text.substr(0, slash));
        const auto d = number(text.substr(slash + 1));
        if (!n || !d || *d == 0)
            return std::nullopt;
        frames = *n, seconds = *d;
    } else {
        const std::size_t point = text.find('.');
        const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
        // Without its point, "23.976" becomes 23976, and three fraction digits make `seconds`
        // 1000; the fraction reduces to 2997/125.
        const std::string whole = std::string(text.substr(0, point)) + std::string(fraction);
        const auto n = number(whole);
        if (!n || fraction.size() > 6 || (point != std::string_view::npos && point == 0 && fraction.empty()))
            return std::nullopt;
        frames = *n;
        for (std::size_t i = 0; i < fraction.size(); ++i)
            seconds *= 10;
    }
    const std::int64_t common = std::gcd(frames, seconds);
    if (common == 0)
        return std::nullopt;
    frames /= common, seconds /= common;
    // From 1 frame every 100 s to 1000 frames a second, both parts small
    // enough for a time base.
    if (frames * 100 < seconds || frames > 1000 * seconds || frames > 1'000'000'000 || seconds > 1'000'000'000)
        return std::nullopt;
    return image::FrameRate{static_cast<int>(frames), static_cast<int>(seconds)};
}

} // namespace replay

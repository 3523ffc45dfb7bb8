#include "tools/replay/Options.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace replay {

namespace {

// Far beyond any story, and small enough that schedules cannot overflow.
constexpr app::Time maxTime = app::Time(1) << 60;
// Beyond ten times the usual density a frame would take gigabytes.
constexpr int maxPixelsPerInch = 960;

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

// A decimal number as written: value = digits × 10^shift nanoseconds.
struct Decimal {
    bool negative = false;
    std::string digits;
    long shift = 0;
};

// [+-]digits[.digits][e[+-]digits], with at least one digit before the exponent.
std::optional<Decimal> readDecimal(std::string_view text)
{
    Decimal d;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        d.negative = text[pos++] == '-';
    takeDigits(text, pos, d.digits);
    const std::size_t integerDigits = d.digits.size();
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
        if (exponentDigits.empty() || exponentDigits.size() > 6)
            return std::nullopt;
        exponent = negativeExponent ? -std::stol(exponentDigits) : std::stol(exponentDigits);
    }
    if (pos != text.size())
        return std::nullopt;
    d.shift = exponent - static_cast<long>(d.digits.size() - integerDigits) + 6;
    d.digits.erase(0, std::min(d.digits.find_first_not_of('0'), d.digits.size()));
    return d;
}

// Done on the digits themselves, so that no binary fraction can round a
// moment such as 15.625 ms.
std::optional<ParsedTime> toNanoseconds(const Decimal& d)
{
    ParsedTime result;
    if (d.digits.empty())
        return result;
    std::string whole;
    if (d.shift >= 0) {
        if (d.shift > 19)
            return std::nullopt;
        whole = d.digits + std::string(static_cast<std::size_t>(d.shift), '0');
    } else {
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
        if (ec != std::errc() || value > static_cast<std::uint64_t>(maxTime))
            return std::nullopt;
    }
    result.ns = d.negative ? -static_cast<app::Time>(value) : static_cast<app::Time>(value);
    // A moment between two nanoseconds counts as the earlier one; below zero
    // that is one further down.
    if (d.negative && !result.exact)
        --result.ns;
    return result;
}

} // namespace

std::optional<ParsedTime> parseMilliseconds(std::string_view text)
{
    const std::optional<Decimal> decimal = readDecimal(text);
    return decimal ? toNanoseconds(*decimal) : std::nullopt;
}

namespace {

// A moment at or after t = 0; sub-nanosecond digits round down, which keeps
// "every tick due at or before T" exact.
app::Time parseMoment(const std::string& flag, const std::string& text)
{
    auto t = parseMilliseconds(text);
    if (!t)
        throw UsageError(flag + ": not a time in milliseconds: '" + text + "'");
    if (t->ns < 0)
        throw UsageError(flag + ": a moment before t = 0: '" + text + "'");
    return t->ns;
}

app::Duration parseGranularity(const std::string& text)
{
    auto g = parseMilliseconds(text);
    if (!g)
        throw UsageError("--granularity: not a time in milliseconds: '" + text + "'");
    if (g->ns <= 0 || !g->exact)
        throw UsageError("--granularity: must be a positive whole number of nanoseconds: '" + text + "'");
    if (g->ns > app::milliseconds(1'000'000'000))
        throw UsageError("--granularity: too large: '" + text + "'");
    return g->ns;
}

int parseDensity(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0 || value > maxPixelsPerInch)
        throw UsageError("--dpi: not a density from 1 to " + std::to_string(maxPixelsPerInch) + ": '" + text + "'");
    return value;
}

FrameRequest parseFrame(const std::string& text)
{
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos)
        throw UsageError("--frame: expected T=FILE.png, got '" + text + "'");
    FrameRequest frame{parseMoment("--frame", text.substr(0, eq)), text.substr(eq + 1)};
    if (frame.path.empty())
        throw UsageError("--frame: no file name in '" + text + "'");
    return frame;
}

} // namespace

Options parseOptions(const std::vector<std::string>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (flag.starts_with("--")) {
            if (std::size_t eq = flag.find('='); eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag.resize(eq);
            }
        }
        auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw UsageError(flag + ": needs a value");
            return args[++i];
        };
        auto noValue = [&] {
            if (inlineValue)
                throw UsageError(flag + ": takes no value");
        };

        if (flag == "--trace") {
            noValue();
            options.trace = true;
        } else if (flag == "--realtime") {
            noValue();
            options.realtime = true;
        } else if (flag == "--help" || flag == "-h") {
            noValue();
            options.help = true;
        } else if (flag == "--until") {
            options.until = parseMoment(flag, value());
        } else if (flag == "--granularity") {
            options.granularity = parseGranularity(value());
        } else if (flag == "--dpi") {
            options.pixelsPerInch = parseDensity(value());
        } else if (flag == "--frame") {
            options.frames.push_back(parseFrame(value()));
        } else if (flag == "--gif") {
            options.gif = value();
            if (options.gif->empty())
                throw UsageError("--gif: no file name");
        } else {
            throw UsageError("unknown argument '" + args[i] + "'");
        }
    }
    // The real window has its own clock and density, and draws on screen only.
    if (options.realtime && (options.granularity || options.pixelsPerInch != 96 || !options.frames.empty() || options.gif))
        throw UsageError("--realtime takes only --trace and --until");
    return options;
}

std::string usageText()
{
    return "usage: prechod-replay [--trace] [--until T] [--granularity G] [--dpi P]\n"
           "                      [--frame T=FILE.png]... [--gif FILE.gif] | --realtime [--until T]\n"
           "  --trace            print one line per handled tick with its changes\n"
           "  --until T          handle every tick due at or before T ms (default 34000)\n"
           "  --granularity G    round every timer interval up to a multiple of G ms (e.g. 15.625)\n"
           "  --dpi P            play on a screen of P pixels per inch (default 96)\n"
           "  --frame T=FILE     write the client area as drawn at T ms as a PNG (repeatable)\n"
           "  --gif FILE         write the story up to --until as an animated GIF\n"
           "  --realtime         play in the real window on the real clock, printing the trace\n";
}

} // namespace replay

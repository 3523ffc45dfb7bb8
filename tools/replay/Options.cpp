/*
 * Turns the command line into an Options value or throws UsageError. parseOptions() lets Arguments
 * step from flag to flag, looks each one up in the table of flagRules() and runs its rule, which
 * pulls a value from the same Arguments where the flag takes one and converts it with a parse
 * helper. Those helpers judge one value by itself. How the flags fit together is judged only after
 * the last of them is read.
 */
#include "tools/replay/Options.h"

#include "tools/image/Enlarge.h"
#include "tools/image/Video.h"
#include "tools/replay/Numbers.h"
#include "tools/replay/Paths.h"
#include "tools/replay/Validation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <string>

namespace replay {

namespace {

// Beyond ten times the usual density a frame would take gigabytes.
constexpr int maxPixelsPerInch = 960;

// A moment at or after t = 0 and at most maxMomentMs; sub-nanosecond digits
// round down, which keeps "every tick due at or before T" exact.
app::Time parseMoment(const std::string& flag, const std::string& text)
{
    const auto t = parseMilliseconds(text);
    // parseMilliseconds() gives nullopt both for text that is no number and for one too large, so
    // readDecimal() tells them apart: "abc" stops here, while "1e30" falls through to the "at
    // most" message below.
    if (!t && !readDecimal(text))
        throw UsageError(flag + ": not a time in milliseconds: " + shownValue(text));
    if (t && t->ns < 0)
        throw UsageError(flag + ": a moment before t = 0: " + shownValue(text));
    if (!t || t->ns > app::milliseconds(maxMomentMs))
        throw UsageError(flag + ": at most " + std::to_string(maxMomentMs) + " ms: " + shownValue(text));
    return t->ns;
}

// A positive whole number of nanoseconds, written in milliseconds.
app::Duration parseInterval(const std::string& flag, const std::string& text, std::int64_t maxMs)
{
    const auto d = parseMilliseconds(text);
    if (!d && !readDecimal(text))
        throw UsageError(flag + ": not a time in milliseconds: " + shownValue(text));
    // An interval is refused rather than rounded, since a lost digit would add up with each
    // repetition. "0.0000015" is 1.5 ns: it leaves a digit below the nanosecond, so `exact` is
    // false and it fails here.
    if (d && (d->ns <= 0 || !d->exact))
        throw UsageError(flag + ": must be a positive multiple of 0.000001 ms: " + shownValue(text));
    if (!d || d->ns > app::milliseconds(maxMs))
        throw UsageError(flag + ": at most " + std::to_string(maxMs) + " ms: " + shownValue(text));
    return d->ns;
}

int parseDensity(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars() stops quietly at the first character it cannot use, so "96dpi" yields 96 and
    // only the test of `end` rejects it. Empty text and a number too large for int show in `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0 || value > maxPixelsPerInch)
        throw UsageError("--dpi: not a density from 1 to " + std::to_string(maxPixelsPerInch) + ": " + shownValue(text));
    return value;
}

// A whole number from `low` to `high`, nothing else.
std::optional<int> wholeNumber(std::string_view text, int low, int high)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `ec` has to be tested as well as the range: after empty text `value` is still 0, which lies
    // inside the 0 to 63 of parseQuality().
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

int parseScale(const std::string& text)
{
    const std::optional<int> scale = wholeNumber(text, 1, image::maxEnlargement);
    if (!scale)
        throw UsageError("--scale: not a whole number from 1 to " + std::to_string(image::maxEnlargement) + ": "
            + shownValue(text));
    return *scale;
}

// The widest scale of any format; each format's own is checked with --video.
int parseQuality(const std::string& text)
{
    const std::optional<int> quality = wholeNumber(text, 0, 63);
    if (!quality)
        throw UsageError("--quality: not a whole number from 0 to 63: " + shownValue(text));
    return *quality;
}

image::FrameRate parseRate(const std::string& text)
{
    const std::optional<image::FrameRate> rate = parseFrameRate(text);
    if (!rate)
        throw UsageError("--fps: not a frame rate from 0.01 to 1000 (such as 25, 29.97 or 30000/1001): "
            + shownValue(text));
    return *rate;
}

// "A=B" split at its first "=", both sides present.
std::pair<std::string, std::string> splitPair(const std::string& flag, const std::string& text, const char* shape)
{
    // Later "=" signs belong to the path: "500=a=b.png" gives "500" and "a=b.png".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw UsageError(flag + ": expected " + shape + ", got " + shownValue(text));
    return {text.substr(0, eq), text.substr(eq + 1)};
}

FrameRequest parseFrame(const std::string& text)
{
    auto [moment, path] = splitPair("--frame", text, "T=FILE.png");
    return {parseMoment("--frame", moment), path};
}

FrameSequence parseSequence(const std::string& text)
{
    auto [every, folder] = splitPair("--frames-every", text, "MS=DIR");
    if (isStandardOutput(folder))
        throw UsageError("--frames-every: a sequence of files cannot go to standard output");
    return {parseInterval("--frames-every", every, maxMomentMs), folder};
}

// An output that a run makes once.
template<typename T>
void setOnce(std::optional<T>& field, const std::string& flag, T value)
{
    // The new value is already parsed when this runs, so a second flag with a bad value reports
    // that value and not the repetition.
    if (field)
        throw UsageError(flag + ": given twice; one run writes one");
    field = std::move(value);
}

std::string parseFileName(const std::string& flag, const std::string& text)
{
    if (text.empty())
        throw UsageError(flag + ": no file name");
    return text;
}

int parsePlays(const std::string& text)
{
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > maxPlays)
        throw UsageError("--loop: not a number of plays from 1 to " + std::to_string(maxPlays) + ", or 0 for ever: "
            + shownValue(text));
    return value;
}

std::string parseVideo(const std::string& text)
{
    const std::string path = parseFileName("--video", text);
    // The last five characters, as ".webp" has five; a shorter path is taken whole, since the
    // unsigned subtraction would wrap. Lower case makes "A.WEBP" match too.
    std::string extension = path.substr(path.size() < 5 ? 0 : path.size() - 5);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".webp")
        throw UsageError("--video: an animated WebP is written by --webp FILE.webp");
    // A bare "-" has no extension to choose by and passes; "-.mp4" has one and is tested like a
    // file name.
    if (path != "-" && !image::videoFormatFor(path))
        throw UsageError("--video: the file name's extension chooses the format (.webm, .mp4 or .mkv): " + shownValue(path));
    return path;
}

// One argument of the command line: "--flag", "--flag=value" or "--flag value".
class Arguments {
public:
    // Keeps a reference, so `args` must outlive this object.
    explicit Arguments(const std::vector<std::string>& args)
        : m_args(args)
    {
    }

    // Moves to the next flag; false at the end.
    bool next()
    {
        if (m_at >= m_args.size())
            return false;
        m_flag = m_args[m_at++];
        // Without this, the inline value of the flag before, as in "--scale=2 --quiet", would make
        // noValue() throw for the next.
        m_inline.reset();
        if (m_flag.starts_with("--")) {
            // Only the first "=" splits, so "--frame=500=a.png" leaves "500=a.png" for
            // splitPair(). A single-dash argument is not split: "-h=1" stays whole and matches no
            // rule.
            if (const std::size_t eq = m_flag.find('='); eq != std::string::npos) {
                m_inline = m_flag.substr(eq + 1);
                m_flag.resize(eq);
            }
        }
        return true;
    }
    const std::string& flag() const { return m_flag; }
    // Hands out the inline value if there is one, else consumes the next argument, whatever it
    // starts with: "--gif -" and "--until -5" both reach their parser. Without an inline value
    // each call moves m_at on, so a rule must call it only once.
    std::string value()
    {
        if (m_inline)
            return *m_inline;
        if (m_at >= m_args.size())
            throw UsageError(m_flag + ": needs a value");
        return m_args[m_at++];
    }
    void noValue() const
    {
        if (m_inline)
            throw UsageError(m_flag + ": takes no value");
    }

private:
    const std::vector<std::string>& m_args;
    std::size_t m_at = 0;
    std::string m_flag;
    std::optional<std::string> m_inline;
};

using FlagRule = std::function<void(Options&, Arguments&)>;

// What each flag does to the options.
const std::map<std::string, FlagRule>& flagRules()
{
    // Makes the rule of a switch. The inner lambda copies `field`, as it lives on in the static
    // table after this call has returned.
    auto set = [](bool Options::*field) {
        return [field](Options& o, Arguments& a) {
            a.noValue();
            o.*field = true;
        };
    };
    // Built on the first call and shared after that. Rules that assign let the last of repeated
    // flags win, --frame appends, and those that use setOnce() refuse a repetition.
    static const std::map<std::string, FlagRule> rules{
        {"--trace", set(&Options::trace)},
        {"--realtime", set(&Options::realtime)},
        {"--quiet", set(&Options::quiet)},
        {"--help", set(&Options::help)},
        {"-h", set(&Options::help)},
        {"--version", set(&Options::version)},
        {"--until",
            [](Options& o, Arguments& a) {
                o.until = parseMoment(a.flag(), a.value());
                o.untilGiven = true;
            }},
        {"--from", [](Options& o, Arguments& a) { o.from = parseMoment(a.flag(), a.value()); }},
        {"--granularity",
            [](Options& o, Arguments& a) { o.granularity = parseInterval(a.flag(), a.value(), 1'000'000'000); }},
        {"--dpi", [](Options& o, Arguments& a) { o.pixelsPerInch = parseDensity(a.value()); }},
        {"--frame", [](Options& o, Arguments& a) { o.frames.push_back(parseFrame(a.value())); }},
        {"--frames-every", [](Options& o, Arguments& a) { setOnce(o.sequence, a.flag(), parseSequence(a.value())); }},
        {"--gif", [](Options& o, Arguments& a) { setOnce(o.gif, a.flag(), parseFileName(a.flag(), a.value())); }},
        {"--webp", [](Options& o, Arguments& a) { setOnce(o.webp, a.flag(), parseFileName(a.flag(), a.value())); }},
        {"--video", [](Options& o, Arguments& a) { setOnce(o.video, a.flag(), parseVideo(a.value())); }},
        {"--loop", [](Options& o, Arguments& a) { setOnce(o.loop, a.flag(), parsePlays(a.value())); }},
        {"--scale", [](Options& o, Arguments& a) { o.scale = parseScale(a.value()); }},
        {"--quality", [](Options& o, Arguments& a) { o.quality = parseQuality(a.value()); }},
        {"--fps", [](Options& o, Arguments& a) { o.fps = parseRate(a.value()); }},
    };
    return rules;
}

} // namespace

Options parseOptions(const std::vector<std::string>& args)
{
    Options options;
    Arguments arguments(args);
    // Reading goes on to the end even after --help, so a bad flag behind it still throws. A rule
    // may consume the argument after its flag; next() then starts behind that one.
    while (arguments.next()) {
        const auto rule = flagRules().find(arguments.flag());
        if (rule == flagRules().end())
            throw UsageError("unknown argument " + shownValue(arguments.flag()));
        rule->second(options, arguments);
    }
    checkCombination(options);
    // The sequence's names wait for its end; the rest is checked now.
    const bool untilKnown = options.untilGiven || options.realtime;
    // With --realtime the end counts as known even without --until; checkAgainstUntil() then gets
    // `until` as it stands, 34 000 ms by default.
    if (untilKnown)
        checkAgainstUntil(options);
    checkDistinctOutputs(options, untilKnown);
    return options;
}

} // namespace replay

#include "tools/replay/Options.h"

#include "Version.h"
#include "app/Trace.h"
#include "scene/Limits.h"
#include "tools/image/Enlarge.h"
#include "tools/image/Video.h"
#include "tools/image/WebP.h"
#include "tools/replay/Paths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <string>

namespace replay {

namespace {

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
        if (ec != std::errc() || value > static_cast<std::uint64_t>(app::milliseconds(maxMomentMs)))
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

// A moment at or after t = 0 and at most maxMomentMs; sub-nanosecond digits
// round down, which keeps "every tick due at or before T" exact.
app::Time parseMoment(const std::string& flag, const std::string& text)
{
    const auto t = parseMilliseconds(text);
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
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0 || value > maxPixelsPerInch)
        throw UsageError("--dpi: not a density from 1 to " + std::to_string(maxPixelsPerInch) + ": " + shownValue(text));
    return value;
}

// A whole number from `low` to `high`, nothing else.
std::optional<int> wholeNumber(std::string_view text, int low, int high)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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
    std::string extension = path.substr(path.size() < 5 ? 0 : path.size() - 5);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension == ".webp")
        throw UsageError("--video: an animated WebP is written by --webp FILE.webp");
    if (path != "-" && !image::videoFormatFor(path))
        throw UsageError("--video: the file name's extension chooses the format (.webm, .mp4 or .mkv): " + shownValue(path));
    return path;
}

// One argument of the command line: "--flag", "--flag=value" or "--flag value".
class Arguments {
public:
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
        m_inline.reset();
        if (m_flag.starts_with("--")) {
            if (const std::size_t eq = m_flag.find('='); eq != std::string::npos) {
                m_inline = m_flag.substr(eq + 1);
                m_flag.resize(eq);
            }
        }
        return true;
    }
    const std::string& flag() const { return m_flag; }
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
    auto set = [](bool Options::*field) {
        return [field](Options& o, Arguments& a) {
            a.noValue();
            o.*field = true;
        };
    };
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

bool exports(const Options& o)
{
    return o.gif || o.webp || o.video || o.sequence;
}

image::VideoFormat videoFormatOf(const std::string& path)
{
    return path == "-" ? image::VideoFormat::WebM : *image::videoFormatFor(path);
}

// What only a video takes: its quality (lossy kinds only) and frame rate.
// A GIF's delays are whole centiseconds taken from the story's moments, so
// --fps leaves a GIF made beside the video as it is.
void checkVideoSettings(const Options& o)
{
    if (o.quality && !o.video)
        throw UsageError("--quality: sets the quality of --video, and none was given");
    if (o.fps && !o.video)
        throw UsageError("--fps: sets the frame rate of --video (a GIF keeps the story's own moments), and none was given");
    if (!o.quality)
        return;
    const image::VideoFormat format = videoFormatOf(*o.video);
    const std::optional<image::QualityRange> range = image::qualityRange(format);
    if (!range)
        throw UsageError("--quality: " + image::describe(format) + " keeps every pixel; there is no quality to choose");
    if (*o.quality > range->worst)
        throw UsageError("--quality: from 0 to " + std::to_string(range->worst) + " for " + image::describe(format) + ": "
            + std::to_string(*o.quality));
}

// Flags that only make sense together, or not at all together.
void checkCombination(const Options& o)
{
    // The real window has its own clock and density, and draws on screen only.
    if (o.realtime
        && (o.granularity || o.pixelsPerInch != scene::kDefaultPixelsPerInch || !o.frames.empty() || exports(o) || o.from || o.scale != 1
            || o.quality || o.fps))
        throw UsageError("--realtime takes only --trace and --until");
    if (o.from && !exports(o))
        throw UsageError("--from: starts --gif, --webp, --video or --frames-every, and none was given");
    if (o.loop && !o.gif && !o.webp)
        throw UsageError("--loop: repeats --gif or --webp, and neither was given");
    if (o.scale != 1 && !exports(o) && o.frames.empty())
        throw UsageError("--scale: enlarges --frame, --frames-every, --gif, --webp or --video, and none was given");
    checkVideoSettings(o);
}

// Frames of a video at `rate` from `from` to `until`: every frame that
// starts before the end.
std::int64_t framesAt(image::FrameRate rate, app::Duration length)
{
    const __int128 numerator = static_cast<__int128>(length) * rate.frames;
    const __int128 denominator = static_cast<__int128>(rate.seconds) * app::milliseconds(1000);
    return static_cast<std::int64_t>((numerator + denominator - 1) / denominator);
}

// What depends on --until, checked once it is known.
void checkAgainstUntil(const Options& o)
{
    if (o.from > o.until)
        throw UsageError("--from: " + app::formatMs(o.from) + " ms comes after --until " + app::formatMs(o.until) + " ms");
    if (o.webp && o.until - o.from > app::milliseconds(image::WebPWriter::maxLengthMs))
        throw UsageError("--webp: a WebP lasts at most " + std::to_string(image::WebPWriter::maxLengthMs)
            + " ms, and --from to --until is " + app::formatMs(o.until - o.from) + " ms");
    if (o.sequence) {
        const std::int64_t count = (o.until - o.from) / o.sequence->every + 1;
        if (count > maxSequenceFiles)
            throw UsageError("--frames-every: " + std::to_string(count) + " files from --from to --until; at most "
                + std::to_string(maxSequenceFiles));
    }
    if (o.fps && o.video) {
        const std::int64_t count = framesAt(*o.fps, o.until - o.from);
        if (count > maxVideoFrames)
            throw UsageError("--fps: " + std::to_string(count) + " frames from --from to --until; at most "
                + std::to_string(maxVideoFrames));
    }
}

// Two outputs naming one file would overwrite each other; two going to
// standard output would be mixed up.
void checkDistinctOutputs(const Options& o, bool withSequence)
{
    std::vector<std::pair<std::string, std::string>> outputs; // flag, path
    if (o.trace)
        outputs.emplace_back("--trace", "-");
    for (const FrameRequest& f : o.frames)
        outputs.emplace_back("--frame", f.path);
    if (o.gif)
        outputs.emplace_back("--gif", *o.gif);
    if (o.webp)
        outputs.emplace_back("--webp", *o.webp);
    if (o.video)
        outputs.emplace_back("--video", *o.video);
    if (o.sequence && withSequence)
        for (app::Time t : sequenceMoments(o))
            outputs.emplace_back("--frames-every", sequencePath(o, t));

    std::map<std::string, std::string> seen; // where a file is, by whom it was named
    for (const auto& [flag, path] : outputs) {
        const bool console = flag == "--video" ? isStandardOutputVideo(path) : isStandardOutput(path);
        std::error_code error;
        const std::string key
            = console ? std::string("-") : std::filesystem::weakly_canonical(path, error).lexically_normal().string();
        const auto [it, added] = seen.emplace(error ? path : key, flag);
        if (!added && console)
            throw UsageError(it->second + " and " + flag + " both write to standard output");
        if (!added)
            throw UsageError(flag + ": " + shownValue(path) + " is written by " + it->second + " already");
    }
}

} // namespace

Options parseOptions(const std::vector<std::string>& args)
{
    Options options;
    Arguments arguments(args);
    while (arguments.next()) {
        const auto rule = flagRules().find(arguments.flag());
        if (rule == flagRules().end())
            throw UsageError("unknown argument " + shownValue(arguments.flag()));
        rule->second(options, arguments);
    }
    checkCombination(options);
    // The sequence's names wait for its end; the rest is checked now.
    const bool untilKnown = options.untilGiven || options.realtime;
    if (untilKnown)
        checkAgainstUntil(options);
    checkDistinctOutputs(options, untilKnown);
    return options;
}

void endAt(Options& options, app::Time until)
{
    if (options.untilGiven)
        return;
    options.until = until;
    checkAgainstUntil(options);
    checkDistinctOutputs(options, true);
}

void checkScale(const Options& options, int width, int height)
{
    auto fits = [&](std::int64_t scale) {
        const std::int64_t w = width * scale;
        const std::int64_t h = height * scale;
        return w <= scene::kMaxClientSide && h <= scene::kMaxClientSide && w * h <= scene::kMaxClientPixels;
    };
    if (fits(options.scale))
        return;
    int largest = options.scale;
    while (largest > 1 && !fits(largest))
        --largest;
    throw UsageError("--scale " + std::to_string(options.scale) + ": pictures of " + std::to_string(width * options.scale)
        + " × " + std::to_string(height * options.scale) + " at " + std::to_string(options.pixelsPerInch)
        + " dpi; at most " + std::to_string(scene::kMaxClientSide) + " pixels a side and "
        + std::to_string(scene::kMaxClientPixels) + " in all (--scale " + std::to_string(largest) + " here)");
}

std::optional<image::FrameRate> parseFrameRate(std::string_view text)
{
    // "N/D", or a decimal with at most six digits after its point.
    std::int64_t frames = 0;
    std::int64_t seconds = 1;
    const std::size_t slash = text.find('/');
    auto number = [](std::string_view digits) -> std::optional<std::int64_t> {
        std::int64_t value = 0;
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

std::vector<app::Time> sequenceMoments(const Options& options)
{
    std::vector<app::Time> moments;
    if (!options.sequence)
        return moments;
    for (app::Time t = options.from; t <= options.until; t += options.sequence->every)
        moments.push_back(t);
    return moments;
}

std::string sequencePath(const Options& options, app::Time at)
{
    std::string folder = options.sequence->folder;
    if (!folder.ends_with('/'))
        folder += '/';
    // Whole milliseconds padded to the width of the last moment's, so that
    // the names sort as the moments do.
    const app::Duration every = options.sequence->every;
    const app::Time last = options.from + (options.until - options.from) / every * every;
    const std::string lastName = app::formatMs(last);
    const std::size_t width = lastName.find('.') == std::string::npos ? lastName.size() : lastName.find('.');
    std::string name = app::formatMs(at);
    const std::size_t whole = name.find('.') == std::string::npos ? name.size() : name.find('.');
    if (whole < width)
        name.insert(0, width - whole, '0');
    return folder + name + ".png";
}

bool isSequenceName(std::string_view name)
{
    if (!name.ends_with(".png"))
        return false;
    name.remove_suffix(4);
    auto digits = [&name] {
        std::size_t n = 0;
        while (n < name.size() && name[n] >= '0' && name[n] <= '9')
            ++n;
        name.remove_prefix(n);
        return n > 0;
    };
    if (!digits())
        return false;
    if (name.empty())
        return true;
    if (name.front() != '.')
        return false;
    name.remove_prefix(1);
    return digits() && name.empty();
}

std::string usageText()
{
    const image::QualityRange webm = *image::qualityRange(image::VideoFormat::WebM);
    const image::QualityRange mp4 = *image::qualityRange(image::VideoFormat::Mp4);
    return "usage: prechod-replay [--trace] [--until T] [--granularity G] [--dpi P] [--from T]\n"
           "                      [--frame T=FILE.png]... [--frames-every MS=DIR] [--scale N]\n"
           "                      [--gif FILE.gif] [--webp FILE.webp] [--loop N]\n"
           "                      [--video FILE [--quality Q] [--fps R]] [--quiet]\n"
           "       prechod-replay --realtime [--trace] [--until T]\n"
           "       prechod-replay --version | --help\n"
           "  --trace             print one line per handled tick with its changes\n"
           "  --until T           handle every tick due at or before T ms (default: 180 ms after\n"
           "                      \"Happy End\" shows at the chosen density; 34000 at 96 dpi)\n"
           "  --granularity G     round every timer interval up to a multiple of G ms (e.g. 15.625)\n"
           "  --dpi P             play on a screen of P pixels per inch (default 96)\n"
           "  --frame T=FILE      write the client area as drawn at T ms as a PNG (repeatable)\n"
           "  --gif FILE          write the story up to --until as an animated GIF ('-': standard output)\n"
           "  --webp FILE         write it as a lossless animated WebP ('-': standard output)\n"
           "  --loop N            the GIF and the WebP play N times; 0 (the default) for ever\n"
           "  --video FILE        write it as a video: .webm (VP9), .mp4 (H.264) or .mkv (lossless);\n"
           "                      '-' is WebM on standard output, '-.mp4' and '-.mkv' the others\n"
           "  --from T            start the exports (GIF, WebP, video, frame sequence) at T ms (default 0)\n"
           "  --frames-every MS=DIR  write DIR/<moment>.png every MS ms from --from to --until\n"
           "  --scale N           enlarge every picture written N times, 1 to 8 (default 1), each\n"
           "                      pixel an N × N block; the story and its timing are untouched\n"
           "  --quality Q         the video's constant quality (CRF): lower is better and larger;\n"
           "                      .webm 0 to " + std::to_string(webm.worst) + " (default " + std::to_string(webm.standard)
        + "), .mp4 0 to " + std::to_string(mp4.worst) + " (default " + std::to_string(mp4.standard) + "); a .mkv is\n"
           "                      lossless and refuses it\n"
           "  --fps R             the video at a constant R frames a second (25, 29.97, 30000/1001;\n"
           "                      0.01 to 1000), each frame the picture at its own moment; without\n"
           "                      it, a frame at every moment of change; a GIF keeps its own delays\n"
           "  --quiet             show no progress on a terminal\n"
           "  --realtime          play in the real window on the real clock, printing the trace\n"
           "  --version           print the version\n"
           "  --help, -h          print this usage\n";
}

std::string versionText()
{
    return std::string("prechod-replay ") + PRECHOD_VERSION + "\n";
}

} // namespace replay

/*
 * Refuses settings that do not fit together, exports that would grow too large and outputs that
 * would collide, each with a UsageError that names the flag. What depends on the end of the run is
 * kept apart: without --until, main finds the end by a first play and hands it to endAt, which
 * stores it and runs those checks. checkScale needs the size of the pictures and takes it from its
 * caller. No output is opened or written here; paths are only compared.
 */
#include "tools/replay/Validation.h"

#include "app/Trace.h"
#include "scene/Limits.h"
#include "tools/image/Video.h"
#include "tools/image/WebP.h"
#include "tools/replay/Paths.h"
#include "tools/replay/SequenceNames.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace replay {

namespace {

// Single pictures from --frame are not counted: each has its own moment, so --from means nothing
// to them. Where they matter, checkCombination tests o.frames separately.
bool exports(const Options& o)
{
    return o.gif || o.webp || o.video || o.sequence;
}

// A lone "-" has no ending to tell the format by and means WebM. For another path, videoFormatFor
// must know the format, since its result is dereferenced directly.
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

// Frames of a video at `rate` from `from` to `until`: every frame that
// starts before the end.
std::int64_t framesAt(image::FrameRate rate, app::Duration length)
{
    // Rounds up in exact integers, in 128 bits because a long span times a rate such as 30000/1001
    // can pass 64. At 25 frames a second, 1000 ms gives 25 frames, as a frame starting right at
    // the end is left out; 1001 ms gives 25.025, so 26.
    const __int128 numerator = static_cast<__int128>(length) * rate.frames;
    const __int128 denominator = static_cast<__int128>(rate.seconds) * app::milliseconds(1000);
    return static_cast<std::int64_t>((numerator + denominator - 1) / denominator);
}

} // namespace

// Several settings are compared with their defaults, so a flag given its default value, such as
// --from 0 or --scale 1, passes even where it has no effect.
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

// The order of the two times is tested first, because the lengths and counts below rely on until
// minus from not being negative.
void checkAgainstUntil(const Options& o)
{
    if (o.from > o.until)
        throw UsageError("--from: " + app::formatMs(o.from) + " ms comes after --until " + app::formatMs(o.until) + " ms");
    if (o.webp && o.until - o.from > app::milliseconds(image::WebPWriter::maxLengthMs))
        throw UsageError("--webp: a WebP lasts at most " + std::to_string(image::WebPWriter::maxLengthMs)
            + " ms, and --from to --until is " + app::formatMs(o.until - o.from) + " ms");
    if (o.sequence) {
        // Both ends count: 0 to 1000 ms by 250 gives 1000 / 250 + 1 = 5 files. The number is
        // worked out without building the list, so a huge one costs nothing to refuse.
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

void checkDistinctOutputs(const Options& o, bool withSequence)
{
    std::vector<std::pair<std::string, std::string>> outputs; // flag, path
    // The trace has no path of its own; entered as "-", it collides with a picture sent to
    // standard output.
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
        // A video has more spellings for standard output, such as "-.mp4". They all get the key
        // "-", so --gif - and --video -.mp4 are found to collide.
        const bool console = flag == "--video" ? isStandardOutputVideo(path) : isStandardOutput(path);
        std::error_code error;
        // weakly_canonical also takes paths that do not exist yet, so out/a.gif and out/./a.gif
        // get the same key before either is written. If it fails, the path as given is the key.
        const std::string key
            = console ? std::string("-") : std::filesystem::weakly_canonical(path, error).lexically_normal().string();
        const auto [it, added] = seen.emplace(error ? path : key, flag);
        if (!added && console)
            throw UsageError(it->second + " and " + flag + " both write to standard output");
        if (!added)
            throw UsageError(flag + ": " + shownValue(path) + " is written by " + it->second + " already");
    }
}

// Does nothing when --until was given. Otherwise the order matters: checkAgainstUntil limits the
// number of sequence files before checkDistinctOutputs lists a path for each.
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
    // The 64-bit parameter makes the products 64-bit too, so a large scale does not overflow int
    // before it is compared.
    auto fits = [&](std::int64_t scale) {
        const std::int64_t w = width * scale;
        const std::int64_t h = height * scale;
        return w <= scene::kMaxClientSide && h <= scene::kMaxClientSide && w * h <= scene::kMaxClientPixels;
    };
    if (fits(options.scale))
        return;
    // Counts down from the refused scale, so that the message can offer one to use instead.
    int largest = options.scale;
    while (largest > 1 && !fits(largest))
        --largest;
    throw UsageError("--scale " + std::to_string(options.scale) + ": pictures of " + std::to_string(width * options.scale)
        + " × " + std::to_string(height * options.scale) + " at " + std::to_string(options.pixelsPerInch)
        + " dpi; at most " + std::to_string(scene::kMaxClientSide) + " pixels a side and "
        + std::to_string(scene::kMaxClientPixels) + " in all (--scale " + std::to_string(largest) + " here)");
}

} // namespace replay

/*
 * Plays the story on a virtual clock and turns what the loop draws into a trace, single pictures
 * and animations. playHeadless may play it up to three times: briefly to measure the window for an
 * enlarged scale, once to gather the GIF's colours, and then for the output itself. In that last
 * play the trace, the progress watch and the recorders all listen to one loop, while
 * playThroughStops halts it at each moment where an export starts or ends or a picture is due.
 * storyEnd is a separate play that listens for the closing label to find how long the story lasts.
 */
#include "tools/replay/HeadlessReplay.h"

#include "app/StorySession.h"
#include "app/Trace.h"
#include "platform/headless/HeadlessBackend.h"
#include "story/HeadlessStory.h"
#include "tools/image/ColourSet.h"
#include "tools/image/GifWriter.h"
#include "tools/image/Png.h"
#include "tools/image/Video.h"
#include "tools/image/WebP.h"
#include "tools/replay/GifRecorder.h"
#include "tools/replay/Paths.h"
#include "tools/replay/Progress.h"
#include "tools/replay/SequenceNames.h"
#include "tools/replay/VideoRecorder.h"
#include "tools/replay/WebPRecorder.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <variant>

namespace replay {

namespace {

// The fraction is cut off, not rounded: 1.9 ms gives 1.
std::int64_t wholeMs(app::Time ns)
{
    return ns / app::milliseconds(1);
}

// Hears every tick: moves the progress line on.
class Watch final : public app::LoopObserver {
public:
    // `frames` may be empty, as in the palette play, which writes nothing; the count shown is then
    // 0. The progress line is held by reference and must outlive the watch.
    Watch(app::Time origin, Progress& progress, std::function<std::size_t()> frames)
        : m_origin(origin)
        , m_progress(progress)
        , m_frames(std::move(frames))
    {
    }
    void tickEnds(const app::Tick& tick) override
    {
        m_progress.update(wholeMs(tick.handled - m_origin), m_frames ? m_frames() : 0);
    }

private:
    app::Time m_origin;
    Progress& m_progress;
    std::function<std::size_t()> m_frames;
};

// One play of the story on its own virtual clock.
struct Play {
    Play(const Options& options, scene::TextEngine& text, scene::ChangeObserver* changes = nullptr)
        : headless(text, {.granularity = options.granularity, .pixelsPerInch = options.pixelsPerInch, .changes = changes})
    {
    }
    // `t` counts from the start of the story, while the loop wants its own clock's time, hence the
    // added origin.
    void runTo(app::Time t) { story.loop().run(origin + t); }

    ::story::HeadlessStory headless;
    // These three are taken from `headless`, so they must stay declared below it: members are
    // initialised in the order of their declaration.
    platform::headless::HeadlessBackend& backend = headless.backend();
    app::StorySession& story = headless.session();
    app::Time origin = headless.origin();
};

// Runs one call of an image writer, its reason turned into the tool's
// message naming the file.
template <class Call>
void writing(const std::string& shownName, Call&& call)
{
    // Only WriteError is reworded; anything else passes through unchanged. The std::runtime_error
    // thrown here is no WriteError, so a message that already names its file is not wrapped a
    // second time on its way out.
    try {
        call();
    } catch (const image::WriteError& e) {
        throw std::runtime_error("cannot write " + shownName + ": " + e.what());
    }
}

// The GIF's palette, chosen once: the colours of its frames from --from to
// --until, which it must hold before the first frame is written, from a
// first play recorded the same way.
image::GifPalette gifPalette(const Options& options, scene::TextEngine& text, Progress& progress)
{
    progress.setStage("colours");
    // A GIF takes two plays: this one is pass 0 of 2, and the recording that follows in
    // playHeadless is pass 1.
    progress.setPass(0, 2);
    Play play(options, text);
    Watch watch(play.origin, progress, {});
    play.story.loop().addObserver(watch);
    // The recorder takes the frame buffer as its first frame, so the play must already stand at
    // --from when it is constructed.
    if (options.from > 0)
        play.runTo(options.from);
    image::ColourSet colours;
    // The colours are the same at any scale.
    GifRecorder recorder(play.story.frame(), 1, play.origin + options.from,
        [&colours](image::GifFrame&& frame) { colours.add(frame.pixels); });
    play.story.loop().addObserver(recorder);
    play.runTo(options.until);
    // The recorder holds back its last frame until it is finished; without this call the colours
    // of that frame would be missing from the palette.
    recorder.finish(play.origin + options.until);
    progress.setStage({});
    progress.setPass(1, 2);
    image::GifPalette palette;
    writing(shownPath(*options.gif), [&] { palette = colours.palette(); });
    return palette;
}

// The GIF, the WebP and the video, recorded from --from to --until.
class Exports {
public:
    Exports(const Options& options, OutputFiles& outputs, image::GifPalette gifPalette)
        : m_options(options)
        , m_outputs(outputs)
        , m_gifPalette(std::move(gifPalette))
    {
    }

    // Must be called while the play stands at --from, since the recorders begin with the picture
    // in the frame buffer. For each export the writer is opened first, then its recorder is made,
    // and only then does the recorder listen to the loop, so no frame can reach a writer that is
    // not open.
    void start(Play& play)
    {
        const scene::FrameBuffer& frame = play.story.frame();
        const app::Time start = play.origin + m_options.from;
        const int scale = m_options.scale;
        if (m_options.gif) {
            std::FILE* stream = m_outputs.openStream(*m_options.gif);
            writing(shownPath(*m_options.gif),
                [&] { m_gifWriter.open(stream, frame.width() * scale, frame.height() * scale, m_gifPalette,
                          m_options.loop.value_or(0)); });
            // The sink keeps `this`, so the Exports object must stay where it is until finish()
            // has dropped the recorder. A failed write throws from inside the loop and so ends the
            // play.
            m_gif.emplace(frame, scale, start, [this](image::GifFrame&& f) {
                writing(shownPath(*m_options.gif), [&] { m_gifWriter.add(f); });
            });
            play.story.loop().addObserver(*m_gif);
        }
        if (m_options.webp) {
            std::FILE* stream = m_outputs.openStream(*m_options.webp);
            // The canvas has the enlarged size: a 400 × 300 window at scale 2 needs 800 × 600.
            // With no loop count given, 0 is passed, which makes the animation repeat for ever.
            writing(shownPath(*m_options.webp),
                [&] { m_webpWriter.open(stream, frame.width() * scale, frame.height() * scale, m_options.loop.value_or(0)); });
            m_webp.emplace(frame, scale, start, m_webpWriter, shownPath(*m_options.webp));
            play.story.loop().addObserver(*m_webp);
        }
        if (m_options.video) {
            const std::string& path = *m_options.video;
            // A bare "-" has no ending to tell the format by, so it means WebM. Any other path
            // must be one for which videoFormatFor finds a format, because the result is used
            // unchecked.
            const image::VideoFormat format = path == "-" ? image::VideoFormat::WebM : *image::videoFormatFor(path);
            // Paths other than "-" can also mean standard output. They are reduced to "-" only
            // here, after the format has been read from the path as given.
            const std::string stream = isStandardOutputVideo(path) ? "-" : path;
            std::FILE* file = m_outputs.openStream(stream);
            const image::VideoSettings settings{
                .quality = m_options.quality, .frameRate = m_options.fps, .enlargement = scale};
            writing(shownPath(stream),
                [&] { m_videoWriter.open(file, format, frame.width() * scale, frame.height() * scale, settings); });
            m_video.emplace(frame, scale, start, m_videoWriter, shownPath(stream), m_options.fps);
            play.story.loop().addObserver(*m_video);
        }
    }

    // The play may go on after --until for later pictures, so each recorder is taken off the loop
    // before it is finished and destroyed; otherwise the loop would call an object that is gone.
    void finish(Play& play)
    {
        const app::Time end = play.origin + m_options.until;
        if (m_gif) {
            play.story.loop().removeObserver(*m_gif);
            m_gif->finish(end);
            // The GIF recorder knows only its sink, not the writer, so the writer is ended here,
            // once the recorder has handed over its last frame.
            writing(shownPath(*m_options.gif), [&] { m_gifWriter.finish(); });
            m_gif.reset();
        }
        if (m_webp) {
            play.story.loop().removeObserver(*m_webp);
            m_webp->finish(end);
            m_webp.reset();
        }
        if (m_video) {
            play.story.loop().removeObserver(*m_video);
            m_video->finish(end);
            m_video.reset();
        }
    }

    // A sum over all formats: 40 GIF frames and 38 WebP frames of the same play count as 78. The
    // writers outlive their recorders, so the counts can still be read after finish().
    std::size_t framesWritten() const
    {
        return m_gifWriter.framesWritten() + m_webpWriter.framesWritten() + m_videoWriter.framesWritten();
    }
    std::size_t gifFrames() const { return m_gifWriter.framesWritten(); }
    std::size_t webpFrames() const { return m_webpWriter.framesWritten(); }
    std::size_t videoFrames() const { return m_videoWriter.framesWritten(); }

private:
    const Options& m_options;
    OutputFiles& m_outputs;
    image::GifPalette m_gifPalette;
    image::GifWriter m_gifWriter;
    image::WebPWriter m_webpWriter;
    image::VideoWriter m_videoWriter;
    // Declared after the writers and so destroyed before them, also when an exception cuts the
    // recording short: the recorders hand their frames to those writers.
    std::optional<GifRecorder> m_gif;
    std::optional<WebPRecorder> m_webp;
    std::optional<VideoRecorder> m_video;
};

void writePicture(const scene::FrameBuffer& frame, int scale, const std::string& path, OutputFiles& outputs)
{
    // The picture goes to the path that stage() returns, but errors name the path the user asked
    // for.
    const std::string staged = outputs.stage(path);
    const bool console = isStandardOutput(staged);
    std::FILE* file = console ? stdout : std::fopen(staged.c_str(), "wb");
    std::string error;
    errno = 0;
    bool ok = file != nullptr;
    if (ok) {
        try {
            image::writePng(frame, file, scale);
        } catch (const image::WriteError& e) {
            ok = false, error = e.what();
        }
    }
    // Flushing brings out a failed write while its reason can still be reported; for standard
    // output, which is not closed here, it is the last check. EIO stands in when the stream has
    // failed but errno was left at 0.
    if (ok && (std::fflush(file) != 0 || std::ferror(file)))
        ok = false, error = std::strerror(errno ? errno : EIO);
    if (!file)
        error = std::strerror(errno);
    // `ok` is tested last so that the file is closed even after a failure, while the earlier
    // reason is kept.
    if (file && !console && std::fclose(file) != 0 && ok)
        ok = false, error = std::strerror(errno);
    if (!ok)
        throw std::runtime_error("cannot write " + shownPath(path) + ": " + error);
}

// Every moment where the play stops to take a picture, start or end.
std::set<app::Time> stopsOf(const Options& options)
{
    // A set puts the stops in order and merges equal ones: --from 0, --until 5000 and pictures at
    // 7000, 2000 and 5000 ms give 0, 2000, 5000, 7000.
    std::set<app::Time> stops{options.from, options.until};
    for (const FrameRequest& request : options.frames)
        stops.insert(request.at);
    for (app::Time t : sequenceMoments(options))
        stops.insert(t);
    return stops;
}

// The trace, written to `out` for as long as `tracing` holds: each tick at
// the moment it fell due (ticks that cannot be seen are handled in batches,
// later than that, but as if on time).
app::TraceRecorder traceTo(std::FILE* out, const bool& tracing)
{
    // `tracing` is captured by reference: the caller ends the trace by clearing it, with the
    // recorder still listening. Both the flag and `out` must therefore outlive the recorder.
    return app::TraceRecorder(app::formatMs, [out, &tracing](const std::string& line) {
        if (!tracing)
            return;
        errno = 0;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        if (std::ferror(out))
            throw std::runtime_error(std::string("cannot write the trace: ") + std::strerror(errno ? errno : EIO));
    }, app::TraceRecorder::Moment::Due);
}

// Plays from stop to stop, starting and finishing the exports and taking
// the pictures asked for at each. Frames asked for after --until are still
// taken, by playing on; the trace and the exports end at --until.
void playThroughStops(const Options& options, Play& play, Exports& exports, bool& tracing, OutputFiles& outputs,
    std::size_t& pictures)
{
    const std::vector<app::Time> sequence = sequenceMoments(options);
    // From 0 the exports start before the loop runs at all, so they also hear what runTo(0)
    // handles. A later start has to wait until the play has reached it; the test for `from > 0`
    // below keeps the exports from starting twice.
    if (options.from == 0)
        exports.start(play);
    for (app::Time stop : stopsOf(options)) {
        play.runTo(stop);
        if (stop == options.from && options.from > 0)
            exports.start(play);
        // This comes after runTo, so ticks up to --until are still traced and recorded, and after
        // the start above, so equal --from and --until start and finish the exports at the same
        // stop.
        if (stop == options.until) {
            tracing = false;
            exports.finish(play);
        }
        for (const FrameRequest& request : options.frames)
            if (request.at == stop) {
                writePicture(play.story.frame(), options.scale, request.path, outputs);
                ++pictures;
            }
        // The search relies on sequenceMoments returning its moments in ascending order. A moment
        // that is also asked for as a single frame gives two pictures, and both are counted.
        if (std::binary_search(sequence.begin(), sequence.end(), stop)) {
            writePicture(play.story.frame(), options.scale, sequencePath(options, stop), outputs);
            ++pictures;
        }
    }
}

// Hears the story until "Happy End" (Label7) becomes visible, and when.
class HappyEndWatch final : public app::LoopObserver, public scene::ChangeObserver {
public:
    // A property change carries no time of its own, so the due time of the current tick, counted
    // from the tick's origin, is kept for propertyChanged to use.
    void tickBegins(const app::Tick& tick) override { m_due = tick.due - tick.origin; }
    void propertyChanged(const scene::TComponent& component, const scene::PropertyChange& change) override
    {
        // The value can hold other types, in which case the pointer is null. Only the first change
        // to true counts; hiding the label or showing it again leaves the time as it is.
        const bool* visible = std::get_if<bool>(&change.value);
        if (!m_shownAt && change.prop == scene::Prop::Visible && visible && *visible && component.Name() == "Label7")
            m_shownAt = m_due;
    }
    void counterChanged(std::string_view, std::int32_t) override {}

    std::optional<app::Time> shownAt() const { return m_shownAt; }

private:
    app::Time m_due = 0;
    std::optional<app::Time> m_shownAt;
};

} // namespace

app::Time storyEnd(const Options& options)
{
    // The story's pace is the nominal clock's: a coarse platform timer moves
    // its ticks, not where the story ends.
    Options nominal = options;
    nominal.granularity = 0;
    HappyEndWatch watch;
    // The watch is needed in both roles: as change observer it hears the label appear, as loop
    // observer it learns when. It is declared before the play so that it outlives it.
    Play play(nominal, ::story::sharedTextEngine(), &watch);
    play.story.loop().addObserver(watch);
    // Far beyond the end at any density the scene takes.
    constexpr app::Time longest = app::milliseconds(3'600'000);
    constexpr app::Duration step = app::milliseconds(1000);
    // Playing in whole seconds overshoots the label by less than one step, which does no harm, as
    // the recorded due time is returned. At 96 dpi it shows at 33 820 ms: the loop stops after
    // running to 34 000, and adding 180 gives 34 000.
    for (app::Time t = step; !watch.shownAt() && t <= longest; t += step)
        play.runTo(t);
    if (!watch.shownAt())
        throw std::runtime_error("\"Happy End\" never shows at " + std::to_string(options.pixelsPerInch)
            + " dpi; give --until");
    return *watch.shownAt() + afterHappyEnd;
}

std::vector<WrittenOutput> playHeadless(const Options& options, std::FILE* out, OutputFiles& outputs)
{
    scene::TextEngine& text = ::story::sharedTextEngine();
    // Enlarged pictures must fit before anything is played or written.
    if (options.scale > 1) {
        Play probe(options, text);
        checkScale(options, probe.story.frame().width(), probe.story.frame().height());
    }
    const bool exporting = options.gif || options.webp || options.video || options.sequence || !options.frames.empty();
    Progress progress(
        stderr, wholeMs(options.until), exporting && Progress::forTerminal(stderr, options.quiet));
    // The GIF writer takes its palette when it is opened, so the whole colour play has to be over
    // before the recording starts.
    image::GifPalette palette = options.gif ? gifPalette(options, text, progress) : image::GifPalette{};

    bool tracing = options.trace;
    app::TraceRecorder trace = traceTo(out, tracing);
    // The trace listens twice, here to changes in the scene and below to the loop's ticks. It is
    // set up even when no trace is wanted; `tracing` then stays false and nothing is printed.
    Play play(options, text, &trace);
    Exports exports(options, outputs, std::move(palette));
    std::size_t pictures = 0;
    Watch watch(play.origin, progress, [&] { return exports.framesWritten() + pictures; });
    play.story.loop().addObserver(trace);
    play.story.loop().addObserver(watch);

    playThroughStops(options, play, exports, tracing, outputs, pictures);
    progress.finish();
    // What the program would have shown in error boxes while it played.
    for (const std::string& error : play.backend.errors())
        std::fprintf(stderr, "prechod-replay: %s\n", error.c_str());

    // What went to files, without their sizes: they are known once in place.
    std::vector<WrittenOutput> written;
    // The exports cover only this span: --from 1000 and --until 34 000 give 33 000 ms.
    const std::int64_t length = wholeMs(options.until - options.from);
    // Outputs sent to standard output are left out of the list, as no file of theirs is put in
    // place.
    for (const FrameRequest& request : options.frames)
        if (!isStandardOutput(request.path))
            written.push_back({.path = request.path, .frames = 1});
    if (options.gif && !isStandardOutput(*options.gif))
        written.push_back({.path = *options.gif, .frames = exports.gifFrames(), .durationMs = length});
    if (options.webp && !isStandardOutput(*options.webp))
        written.push_back({.path = *options.webp, .frames = exports.webpFrames(), .durationMs = length});
    if (options.video && !isStandardOutputVideo(*options.video))
        written.push_back({.path = *options.video, .frames = exports.videoFrames(), .durationMs = length});
    // The sequence is listed as one folder holding all its pictures, not file by file.
    if (options.sequence)
        written.push_back({.path = options.sequence->folder, .frames = sequenceMoments(options).size(),
            .durationMs = length, .folder = true});
    return written;
}

} // namespace replay

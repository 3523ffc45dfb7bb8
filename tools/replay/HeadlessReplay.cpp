#include "tools/replay/HeadlessReplay.h"

#include "app/StorySession.h"
#include "app/Trace.h"
#include "platform/headless/HeadlessBackend.h"
#include "prechod/TForm1.h"
#include "text/TtfTextEngine.h"
#include "tools/image/Gif.h"
#include "tools/image/Png.h"
#include "tools/replay/GifRecorder.h"

#include <optional>
#include <set>
#include <stdexcept>

namespace replay {

namespace {

void writeLine(std::FILE* out, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
}

void writeGif(GifRecorder& gif, app::Time end, const std::string& path)
{
    const image::Animation animation = gif.finish(end);
    std::string error;
    if (!image::writeGif(animation, path, &error))
        throw std::runtime_error(error);
}

void writeFrames(const Options& options, app::Time stop, const scene::FrameBuffer& frame)
{
    for (const FrameRequest& request : options.frames) {
        std::string error;
        if (request.at == stop && !image::writePng(frame, request.path, &error))
            throw std::runtime_error(error);
    }
}

} // namespace

void playHeadless(const Options& options, std::FILE* out)
{
    // Frames asked for after --until are still taken, by playing on; the
    // trace and the GIF end at --until.
    bool tracing = options.trace;
    // Each tick at the moment it fell due: ticks that cannot be seen are
    // handled in batches, later than that, but as if on time.
    app::TraceRecorder trace(app::formatMs, [out, &tracing](const std::string& line) {
        if (tracing)
            writeLine(out, line);
    }, app::TraceRecorder::Moment::Due);
    text::TtfTextEngine text;
    platform::HeadlessBackend backend(options.granularity);
    app::StorySession story(backend, text, prechod::createForm1, options.pixelsPerInch, &trace);
    app::EventLoop& loop = story.loop();
    const app::Time origin = story.origin();

    loop.addObserver(trace);
    std::optional<GifRecorder> gif;
    if (options.gif) {
        gif.emplace(story.frame(), origin);
        loop.addObserver(*gif);
    }

    std::set<app::Time> stops{options.until};
    for (const FrameRequest& request : options.frames)
        stops.insert(request.at);
    for (app::Time stop : stops) {
        loop.run(origin + stop);
        if (stop == options.until) {
            tracing = false;
            if (gif) {
                loop.removeObserver(*gif);
                writeGif(*gif, origin + options.until, *options.gif);
                gif.reset();
            }
        }
        writeFrames(options, stop, story.frame());
    }
    // What the program would have shown in error boxes while it played.
    for (const std::string& error : backend.errors())
        std::fprintf(stderr, "prechod-replay: %s\n", error.c_str());
}

} // namespace replay

#include "tools/replay/HeadlessReplay.h"

#include "app/core/EventLoop.h"
#include "app/core/Headless.h"
#include "app/core/Trace.h"
#include "prechod/TForm1.h"
#include "scene/FrameBuffer.h"
#include "text/TtfTextEngine.h"
#include "tools/image/Gif.h"
#include "tools/image/Png.h"
#include "tools/replay/GifRecorder.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

namespace replay {

namespace {

// Everything a run holds, in the order it is made; the form goes first,
// before the loop whose timers it holds.
struct HeadlessStory {
    explicit HeadlessStory(const Options& options)
        : clock(options.granularity)
        , platform(clock)
        , loop(clock, platform)
    {
        form = prechod::createForm1({nullptr, &text, &loop, &recorder, options.pixelsPerInch});
        loop.attach(*form, frame);
        // Shown: the whole client area is drawn once before any tick.
        form->invalidateAll();
        loop.run(clock.now());
    }

    text::TtfTextEngine text;
    app::VirtualClock clock;
    app::HeadlessPlatform platform;
    app::EventLoop loop;
    app::TraceRecorder recorder;
    scene::FrameBuffer frame;
    std::unique_ptr<prechod::TForm1> form;
};

void writeLine(std::FILE* out, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
}

} // namespace

void playHeadless(const Options& options, std::FILE* out)
{
    HeadlessStory story(options);
    app::EventLoop& loop = story.loop;
    const app::Time origin = loop.origin().value_or(story.clock.now());

    // Frames asked for after --until are still taken, by playing on; the
    // trace and the GIF end at --until.
    bool tracing = options.trace;
    app::recordTrace(loop, story.recorder, [out, &tracing](const std::string& line) {
        if (tracing)
            writeLine(out, line);
    });
    std::optional<GifRecorder> gif;
    if (options.gif) {
        gif.emplace(story.frame, origin);
        loop.beforeTick = [&gif, traceTick = std::move(loop.beforeTick)](app::Time at, scene::TTimer& timer) {
            if (gif)
                gif->tickStarting(at);
            traceTick(at, timer);
        };
        loop.afterRedraw = [&gif](app::Time at, std::span<const scene::Rect> rects) {
            if (gif)
                gif->redrawn(at, rects);
        };
    }

    std::set<app::Time> stops{options.until};
    for (const FrameRequest& request : options.frames)
        stops.insert(request.at);
    for (app::Time stop : stops) {
        loop.run(origin + stop);
        if (stop == options.until) {
            tracing = false;
            if (gif) {
                const image::Animation animation = gif->finish(origin + options.until);
                gif.reset();
                std::string error;
                if (!image::writeGif(animation, *options.gif, &error))
                    throw std::runtime_error(error);
            }
        }
        for (const FrameRequest& request : options.frames) {
            std::string error;
            if (request.at == stop && !image::writePng(story.frame, request.path, &error))
                throw std::runtime_error(error);
        }
    }
    // What the program would have shown in error boxes while it played.
    for (const std::string& error : story.platform.errors())
        std::fprintf(stderr, "prechod-replay: %s\n", error.c_str());
}

} // namespace replay

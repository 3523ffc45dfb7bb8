#include "tools/replay/RealtimeReplay.h"

#include "app/core/EventLoop.h"
#include "app/core/Trace.h"
#include "app/sdl/Program.h"

#include <cinttypes>

namespace replay {

std::string formatMeasuredMs(app::Time ns)
{
    const app::Time us = (ns >= 0 ? ns + 500 : ns - 500) / 1000;
    const std::uint64_t magnitude = us < 0 ? 0 - static_cast<std::uint64_t>(us) : static_cast<std::uint64_t>(us);
    char text[32];
    std::snprintf(text, sizeof text, "%s%" PRIu64 ".%03" PRIu64, us < 0 ? "-" : "", magnitude / 1000, magnitude % 1000);
    return text;
}

int playRealtime(const Options& options, const char* executable, std::FILE* out)
{
    app::TraceRecorder recorder;
    app::Time handledAt = 0;
    app::ProgramHooks hooks;
    hooks.observer = &recorder;
    // The program's end takes whole milliseconds; on a real clock, whose
    // ticks come some microseconds late anyway, a fraction would mean nothing.
    hooks.until = options.until / app::milliseconds(1);
    hooks.attached = [&](app::EventLoop& loop, prechod::TForm1&) {
        loop.beforeTick = [&](app::Time at, scene::TTimer& timer) {
            handledAt = at - loop.origin().value_or(at);
            recorder.beginTick(handledAt, timer.Name());
        };
        loop.afterTick = [&](app::Time, scene::TTimer&) {
            // The recorder's line starts with the exact moment; the measured
            // one is shown to the microsecond instead.
            const std::string line = recorder.endTick();
            const std::string measured = formatMeasuredMs(handledAt) + line.substr(line.find(' '));
            std::fwrite(measured.data(), 1, measured.size(), out);
            std::fputc('\n', out);
            std::fflush(out);
        };
    };
    char* argv[] = {const_cast<char*>(executable), nullptr};
    return app::runProgram(1, argv, hooks);
}

} // namespace replay

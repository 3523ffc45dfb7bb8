#include "tools/replay/RealtimeReplay.h"

#include "app/MainSequence.h"
#include "app/Trace.h"
#include "platform/x11/X11Backend.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "text/TtfTextEngine.h"

namespace replay {

int playRealtime(const Options& options, const char* executable, std::FILE* out)
{
    // The moments measured on the real clock, to the microsecond.
    app::TraceRecorder trace(app::formatMeasuredMs, [out](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    });
    static const prechod::EmbeddedResources resources;
    const app::Program program{
        [] { return std::make_unique<platform::X11Backend>(); },
        [] { return std::make_unique<text::TtfTextEngine>(); },
        prechod::createForm1,
        &resources,
    };
    app::ProgramHooks hooks;
    hooks.changes = &trace;
    hooks.observers = {&trace};
    // The program's end takes whole milliseconds; on a real clock, whose
    // ticks come some microseconds late anyway, a fraction would mean nothing.
    hooks.until = options.until / app::milliseconds(1);
    char* argv[] = {const_cast<char*>(executable), nullptr};
    return app::runProgram(program, 1, argv, hooks);
}

} // namespace replay

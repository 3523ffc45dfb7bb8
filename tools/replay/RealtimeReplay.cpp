#include "tools/replay/RealtimeReplay.h"

#include "app/MainSequence.h"
#include "app/Trace.h"
#include "program/x11/X11Program.h"
#include "text/system/TtfTextEngine.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace replay {

int playRealtime(const Options& options, const char* executable, std::FILE* out)
{
    // The moments measured on the real clock, to the microsecond. A failed
    // write cannot end the loop from in here: the first one is kept, no more
    // lines are tried, and the run ends in failure.
    int writeError = 0;
    app::TraceRecorder trace(app::formatMeasuredMs, [out, &writeError](const std::string& line) {
        if (writeError)
            return;
        errno = 0;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        if (std::fflush(out) != 0 || std::ferror(out))
            writeError = errno ? errno : EIO;
    });
    app::ProgramHooks hooks;
    hooks.changes = &trace;
    hooks.observers = {&trace};
    // The program's end takes whole milliseconds; on a real clock, whose
    // ticks come some microseconds late anyway, a fraction would mean nothing.
    hooks.until = options.until - options.until % app::milliseconds(1);
    char* argv[] = {const_cast<char*>(executable), nullptr};
    // The tool links the live text engine for its exports at every density,
    // so it makes it directly rather than through prechod's module.
    const int exitCode = app::runProgram(
        program::x11Program([] { return std::make_unique<text::TtfTextEngine>(); }), 1, argv, hooks);
    if (exitCode == 0 && (writeError || std::fflush(out) != 0)) {
        std::fprintf(stderr, "prechod-replay: cannot write the trace: %s\n", std::strerror(writeError ? writeError : EIO));
        return 1;
    }
    return exitCode;
}

} // namespace replay

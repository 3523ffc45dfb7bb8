// prechod in a browser page: the story of Form1 on the web backend, with the
// captions the desktop's text engine baked at build time. The page passes
// its query as arguments: `?trace` prints the trace on the console, one line
// a tick, and `?until=T` stops the story once every tick due at or before T
// milliseconds has been handled and drawn; `?timing` prints on the console
// when each step of start-up was done, in milliseconds after navigation.
// `?controls`, `?frame` and `?fit=whole` are for the page around the program
// (index.html).
#include "app/MainSequence.h"
#include "app/StorySession.h"
#include "app/Trace.h"
#include "platform/web/WebBackend.h"
#include "program/web/WebProgram.h"
#include "web/CaptionAnnouncer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

namespace {

struct PageOptions {
    bool trace = false;
    bool timing = false;
    std::optional<app::Time> until; // milliseconds after t = 0
};

// A day: later moments are surely a typing error.
constexpr long long kMaxUntil = 86'400'000;

// Options the page does not know are reported on the console and left out:
// the story plays as it would without them.
PageOptions readOptions(int argc, char** argv)
{
    PageOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--timing") {
            options.timing = true;
        } else if (arg == "--controls" || arg == "--frame" || arg == "--fit") {
            // The page's own (index.html), not the program's; ?fit=whole has a value.
            if (arg == "--fit" && i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--")
                ++i;
        } else if (arg == "--until" && i + 1 < argc) {
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            const long long ms = std::strtoll(text, &end, 10);
            if (end != text && *end == '\0' && errno == 0 && ms >= 0 && ms <= kMaxUntil)
                options.until = ms;
            else
                std::cerr << "prechod: until=" << text << " is no whole number of milliseconds up to " << kMaxUntil
                          << "; the story plays on" << std::endl;
        } else {
            std::cerr << "prechod: " << arg << " is not understood and is left out" << std::endl;
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    platform::web::WebBackend::mark("main");
    const PageOptions options = readOptions(argc, argv);
    if (options.timing)
        platform::web::WebBackend::reportTiming();
    // What follows lives as long as the page: the loop runs after main returns.
    platform::web::WebBackend* backend = nullptr;
    const app::Program prechod = program::webProgram([&backend](platform::web::WebBackend& made) { backend = &made; });
    static app::TraceRecorder trace(app::formatMs, [](const std::string& line) { std::puts(line.c_str()); },
        app::TraceRecorder::Moment::Due);
    // The captions are said in the page's live region as they come into view.
    static web::CaptionAnnouncer captions([](const std::string& caption) { platform::web::WebBackend::announce(caption); },
        options.trace ? &trace : nullptr);
    app::ProgramHooks hooks;
    if (options.until)
        hooks.until = app::milliseconds(*options.until);
    hooks.changes = &captions;
    static app::StorySession* session = nullptr;
    hooks.started = [](app::StorySession& started) {
        session = &started;
        platform::web::WebBackend::mark("window");
    };
    if (options.trace)
        hooks.observers.push_back(&trace);
    auto* run = new app::ProgramRun(prechod, argc, argv, hooks);
    platform::web::WebBackend::mark("started");
    if (!run->playing()) {
        const int code = run->finish();
        delete run;
        return code;
    }
    // Once "Happy End" covers the picture for good, the page offers to
    // play the story again.
    backend->drive(
        [run] {
            static bool ended = false;
            const app::EventLoop::Idle idle = run->playDue();
            if (!ended && session && session->loop().pictureFinal()) {
                ended = true;
                platform::web::WebBackend::ended();
            }
            return idle;
        },
        [run](app::EventLoop::Idle::Reason reason) {
            // At the limit the last picture stays; a page that goes away
            // ends as a closed window does (its memory goes with the page).
            if (reason == app::EventLoop::Idle::Reason::Closed)
                run->finish();
        });
    return 0;
}

// Plays the program in its real window on the real clock, through the same
// main sequence as `prechod`, and measures how late each tick is handled
// after it fell due, when "Happy End" is shown, and what CPU the story and
// the final state cost.
//
//   prechod-lateness [--final-from MS] [--until MS] [--ticks FILE]
//
// The final state is measured from --final-from (default 35000) to --until
// (default 55000) ms after t = 0; the story from exec to 34000 ms.
#include "Stats.h"

#include "app/sdl/Program.h"
#include "app/sdl/RealClock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr app::Time kStoryEnd = app::milliseconds(34000);
constexpr app::Time kHappyEnd = app::milliseconds(33820);

struct Tick {
    app::Time due;     // after t = 0
    app::Time handled; // after t = 0
    std::string timer;
};

struct CpuSample {
    app::Time at = 0; // on the real clock
    std::int64_t cpu = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::int64_t finalFromMs = 35000;
    std::int64_t untilMs = 55000;
    const char* ticksFile = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--final-from"))
            finalFromMs = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--until"))
            untilMs = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--ticks"))
            ticksFile = argv[i + 1];
    }
    if (argc % 2 == 0 || finalFromMs < 34000 || untilMs <= finalFromMs) {
        std::fprintf(stderr, "usage: prechod-lateness [--final-from MS>=34000] [--until MS] [--ticks FILE]\n");
        return 2;
    }

    const app::RealClock clock;
    const CpuSample exec{clock.now(), bench::processCpuNs()};
    const app::Time finalFrom = app::milliseconds(finalFromMs);
    const app::Time until = app::milliseconds(untilMs);

    std::vector<Tick> ticks;
    ticks.reserve(static_cast<std::size_t>(untilMs / 10 + 2000));
    app::Time origin = 0;
    CpuSample atOrigin, atStoryEnd, atFinalFrom, atUntil;
    std::optional<app::Time> happyEndHandled, happyEndShown;
    bool happyEndPending = false;
    int redrawsInFinalState = 0;
    app::Time handlerReturned = 0;
    std::vector<std::int64_t> redrawTimes; // compose and present after a handler call

    app::ProgramHooks hooks;
    hooks.until = untilMs;
    hooks.attached = [&](app::EventLoop& loop, prechod::TForm1& form) {
        origin = *loop.origin();
        atOrigin = {origin, bench::processCpuNs()};
        loop.tickDue = [&](app::Time due, app::Time handled, scene::TTimer& timer) {
            const app::Time d = due - origin;
            if (d >= kStoryEnd && !atStoryEnd.at)
                atStoryEnd = {clock.now(), bench::processCpuNs()};
            if (d >= finalFrom && !atFinalFrom.at)
                atFinalFrom = {clock.now(), bench::processCpuNs()};
            // The last tick of the run: Timer7's schedule may sit a few
            // microseconds after t = 0's whole milliseconds.
            if (d > until - app::milliseconds(10) && !atUntil.at)
                atUntil = {clock.now(), bench::processCpuNs()};
            ticks.push_back({d, handled - origin, timer.Name()});
            handlerReturned = 0;
        };
        loop.afterTick = [&](app::Time handled, scene::TTimer&) {
            handlerReturned = clock.now();
            if (!happyEndHandled && form.Label7->Visible()) {
                happyEndHandled = handled - origin;
                happyEndPending = true;
            }
        };
        loop.afterRedraw = [&](app::Time at, std::span<const scene::Rect>) {
            if (handlerReturned) {
                redrawTimes.push_back(clock.now() - handlerReturned);
                handlerReturned = 0;
            }
            if (happyEndPending) {
                happyEndShown = clock.now() - origin;
                happyEndPending = false;
            }
            if (at - origin >= finalFrom)
                ++redrawsInFinalState;
        };
    };
    const int rc = app::runProgram(argc > 0 ? 1 : 0, argv, hooks);
    if (rc != 0)
        return rc;

    std::vector<std::int64_t> story, finalState;
    for (const Tick& t : ticks)
        (t.due <= kStoryEnd ? story : finalState).push_back(t.handled - t.due);
    if (ticksFile) {
        if (std::FILE* f = std::fopen(ticksFile, "w")) {
            for (const Tick& t : ticks)
                std::fprintf(f, "%.6f %.6f %s\n", t.due / 1e6, t.handled / 1e6, t.timer.c_str());
            std::fclose(f);
        }
    }

    std::printf("tick lateness (handled - due)\n");
    bench::printLateness("  story, t <= 34000 ms", story);
    bench::printLateness("  final state", finalState);
    bench::printLateness("redraw after a handler call", redrawTimes);
    if (happyEndHandled && happyEndShown)
        std::printf("Happy End: handled at %.3f ms (%+.3f), on screen at %.3f ms (%+.3f)\n", *happyEndHandled / 1e6,
            (*happyEndHandled - kHappyEnd) / 1e6, *happyEndShown / 1e6, (*happyEndShown - kHappyEnd) / 1e6);
    else
        std::printf("Happy End: never shown\n");

    const auto percent = [](const CpuSample& from, const CpuSample& to) {
        return to.at > from.at ? 100.0 * static_cast<double>(to.cpu - from.cpu) / static_cast<double>(to.at - from.at) : 0.0;
    };
    std::printf("CPU, exec to 34000 ms:        %7.1f ms in %7.1f s = %.3f %% of a core (start-up %.1f ms)\n",
        (atStoryEnd.cpu - exec.cpu) / 1e6, (atStoryEnd.at - exec.at) / 1e9, percent(exec, atStoryEnd),
        (atOrigin.cpu - exec.cpu) / 1e6);
    std::printf("CPU, t = 0 to 34000 ms:       %7.1f ms in %7.1f s = %.3f %% of a core\n",
        (atStoryEnd.cpu - atOrigin.cpu) / 1e6, (atStoryEnd.at - atOrigin.at) / 1e9, percent(atOrigin, atStoryEnd));
    std::printf("CPU, final state %lld-%lld ms: %7.1f ms in %7.1f s = %.3f %% of a core, %d redraws\n",
        static_cast<long long>(finalFromMs), static_cast<long long>(untilMs), (atUntil.cpu - atFinalFrom.cpu) / 1e6,
        (atUntil.at - atFinalFrom.at) / 1e9, percent(atFinalFrom, atUntil), redrawsInFinalState);
    return 0;
}

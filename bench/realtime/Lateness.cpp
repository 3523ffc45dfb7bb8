// Plays the program in its real window on the real clock, through the same
// main sequence as `prechod`, and measures how late each tick is handled
// after it fell due, when "Happy End" is shown, and what CPU the story and
// the final state cost.
//
//   prechod-lateness [--final-from MS] [--until MS] [--ticks FILE] [--slack NS]
//
// The final state is measured from --final-from (default 35000) to --until
// (default 55000) ms after t = 0; the story from exec to 34000 ms. --slack
// sets the thread's timer slack first (prctl PR_SET_TIMERSLACK; without it,
// the system's default, 50 µs). A redraw counts as on screen once the
// backend has handed it to the X server and flushed the connection, which it
// does when the loop presents, at the end of the redraw's pass.
#include "Stats.h"

#include "app/EventLoop.h"
#include "app/MainSequence.h"
#include "app/StorySession.h"
#include "platform/linux/RealClock.h"
#include "platform/x11/X11Backend.h"
#include "prechod/TForm1.h"
#include "program/x11/X11Program.h"
#include "text/system/TtfTextEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <vector>

namespace {

constexpr app::Time kStoryEnd = app::milliseconds(34000);
constexpr app::Time kHappyEnd = app::milliseconds(33820);

struct Settings {
    std::int64_t finalFromMs = 35000;
    std::int64_t untilMs = 55000;
    const char* ticksFile = nullptr;
    long slackNs = 0; // 0: the system's default
};

struct Tick {
    app::Time due;     // after t = 0
    app::Time handled; // after t = 0
    std::string timer;
};

struct CpuSample {
    app::Time at = 0; // on the real clock
    std::int64_t cpu = 0;
    std::int64_t wakes = 0; // voluntary context switches

    static CpuSample now(const app::Clock& clock)
    {
        return {clock.now(), bench::processCpuNs(), bench::processSwitches().voluntary};
    }
};

std::optional<Settings> parseSettings(int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--final-from"))
            settings.finalFromMs = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--until"))
            settings.untilMs = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--ticks"))
            settings.ticksFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--slack"))
            settings.slackNs = std::atol(argv[i + 1]);
        else
            return std::nullopt;
    }
    if (argc % 2 == 0 || settings.finalFromMs < 34000 || settings.untilMs <= settings.finalFromMs)
        return std::nullopt;
    return settings;
}

// Listens to the program's loop beside everything else that does: the due
// and the handled moment of every tick, the cost of each redraw after a
// handler call, when "Happy End" is handled and shown, and the CPU time at
// the moments that bound the story and the final state.
class Measurement final : public app::LoopObserver {
public:
    Measurement(const app::Clock& clock, const Settings& settings)
        : m_clock(clock)
        , m_finalFrom(app::milliseconds(settings.finalFromMs))
        , m_until(app::milliseconds(settings.untilMs))
    {
        ticks.reserve(static_cast<std::size_t>(settings.untilMs / 10 + 2000));
    }

    void started(app::StorySession& session)
    {
        m_origin = session.origin();
        atOrigin = {m_origin, bench::processCpuNs(), bench::processSwitches().voluntary};
        m_happyEnd = dynamic_cast<prechod::TForm1&>(session.form()).Label7;
    }

    void tickBegins(const app::Tick& tick) override
    {
        const app::Time d = tick.due - m_origin;
        if (d >= kStoryEnd && !atStoryEnd.at)
            atStoryEnd = CpuSample::now(m_clock);
        if (d >= m_finalFrom && !atFinalFrom.at)
            atFinalFrom = CpuSample::now(m_clock);
        // The last tick of the run: Timer7's schedule may sit a few
        // microseconds after t = 0's whole milliseconds.
        if (d > m_until - app::milliseconds(10) && !atUntil.at)
            atUntil = CpuSample::now(m_clock);
        ticks.push_back({d, tick.handled - m_origin, tick.timer.Name()});
        m_handlerReturned = 0;
    }

    void tickEnds(const app::Tick& tick) override
    {
        m_handlerReturned = m_clock.now();
        if (!happyEndHandled && m_happyEnd && m_happyEnd->Visible()) {
            happyEndHandled = tick.handled - m_origin;
            m_happyEndPending = true;
        }
    }

    void regionRedrawn(app::Time at, std::span<const scene::Rect>) override
    {
        if (m_handlerReturned) {
            m_composed = m_clock.now();
            composeTimes.push_back(m_composed - m_handlerReturned);
        }
        if (m_happyEndPending) {
            m_happyEndRedrawn = true;
            m_happyEndPending = false;
        }
        if (at - m_origin >= m_finalFrom)
            ++redrawsInFinalState;
    }

    // The loop hands the pass's damage to the backend.
    void presenting() { m_presenting = m_clock.now(); }

    // The backend has handed it to the server.
    void presented()
    {
        const app::Time now = m_clock.now();
        if (m_handlerReturned && m_composed) {
            redrawTimes.push_back(now - m_handlerReturned);
            presentTimes.push_back(now - m_presenting);
        }
        m_handlerReturned = 0;
        m_composed = 0;
        if (m_happyEndRedrawn) {
            happyEndShown = now - m_origin;
            m_happyEndRedrawn = false;
        }
    }

    std::vector<Tick> ticks;
    // From the return of a pass's last handler that was followed by a
    // redraw to the end of the pass's present, and the two parts of it:
    // composing its redraw, and the present.
    std::vector<std::int64_t> redrawTimes;
    std::vector<std::int64_t> composeTimes, presentTimes;
    CpuSample atOrigin, atStoryEnd, atFinalFrom, atUntil;
    std::optional<app::Time> happyEndHandled, happyEndShown;
    int redrawsInFinalState = 0;

private:
    const app::Clock& m_clock;
    app::Time m_finalFrom;
    app::Time m_until;
    app::Time m_origin = 0;
    const scene::TLabel* m_happyEnd = nullptr;
    bool m_happyEndPending = false;
    bool m_happyEndRedrawn = false;
    app::Time m_handlerReturned = 0;
    app::Time m_composed = 0;
    app::Time m_presenting = 0;
};

// The program's backend, telling the measurement when a pass's present
// begins and when it has been handed to the server.
class SendTimedBackend final : public app::Backend {
public:
    explicit SendTimedBackend(Measurement& measurement)
        : m_measurement(measurement)
    {
    }

    const app::Clock& clock() const override { return m_x11.clock(); }
    int pixelsPerInch() override { return m_x11.pixelsPerInch(); }
    bool terminationRequested() override { return m_x11.terminationRequested(); }
    void createWindow(const app::WindowRequest& request) override { m_x11.createWindow(request); }
    void showWindow() override { m_x11.showWindow(); }
    void hideWindow() override { m_x11.hideWindow(); }
    void destroyWindow() override { m_x11.destroyWindow(); }
    app::WindowEvents pollEvents() override { return m_x11.pollEvents(); }
    void waitUntil(std::optional<app::Time> deadline) override { m_x11.waitUntil(deadline); }
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override
    {
        m_measurement.presenting();
        m_x11.present(frame, damage);
        m_measurement.presented();
    }
    void showError(const std::string& title, const std::string& text) override { m_x11.showError(title, text); }

private:
    platform::x11::X11Backend m_x11;
    Measurement& m_measurement;
};

int playMeasured(const Settings& settings, Measurement& measurement, char* executable)
{
    // The ticks do not depend on which engine draws the captions: the engine
    // is linked in, as in the replay tool.
    app::Program program = program::x11Program([] { return std::make_unique<text::TtfTextEngine>(); });
    program.openBackend = [&measurement] { return std::make_unique<SendTimedBackend>(measurement); };
    app::ProgramHooks hooks;
    hooks.until = app::milliseconds(settings.untilMs);
    hooks.observers = {&measurement};
    hooks.started = [&measurement](app::StorySession& session) { measurement.started(session); };
    char* argv[] = {executable, nullptr};
    return app::runProgram(program, executable ? 1 : 0, argv, hooks);
}

void writeTicks(const char* path, const std::vector<Tick>& ticks)
{
    if (std::FILE* f = std::fopen(path, "w")) {
        for (const Tick& t : ticks)
            std::fprintf(f, "%.6f %.6f %s\n", t.due / 1e6, t.handled / 1e6, t.timer.c_str());
        std::fclose(f);
    }
}

void printLateness(const Measurement& m)
{
    std::vector<std::int64_t> story, finalState;
    for (const Tick& t : m.ticks)
        (t.due <= kHappyEnd ? story : finalState).push_back(t.handled - t.due);
    std::printf("tick lateness (handled - due)\n");
    bench::printLateness("  story, t <= 33820 ms", story);
    // Under "Happy End" the ticks are batched, once a second: late by design.
    bench::printLateness("  after Happy End (batched)", finalState);
    bench::printLateness("redraw after a handler call", m.redrawTimes);
    bench::printLateness("  of it composing", m.composeTimes);
    bench::printLateness("  of it presenting", m.presentTimes);
    if (m.happyEndHandled && m.happyEndShown)
        std::printf("Happy End: handled at %.3f ms (%+.3f), sent to the server at %.3f ms (%+.3f)\n", *m.happyEndHandled / 1e6,
            (*m.happyEndHandled - kHappyEnd) / 1e6, *m.happyEndShown / 1e6, (*m.happyEndShown - kHappyEnd) / 1e6);
    else
        std::printf("Happy End: never shown\n");
}

void printCpu(const Settings& settings, const CpuSample& exec, const Measurement& m)
{
    const auto percent = [](const CpuSample& from, const CpuSample& to) {
        return to.at > from.at ? 100.0 * static_cast<double>(to.cpu - from.cpu) / static_cast<double>(to.at - from.at) : 0.0;
    };
    std::printf("CPU, exec to 34000 ms:        %7.1f ms in %7.1f s = %.3f %% of a core (start-up %.1f ms)\n",
        (m.atStoryEnd.cpu - exec.cpu) / 1e6, (m.atStoryEnd.at - exec.at) / 1e9, percent(exec, m.atStoryEnd),
        (m.atOrigin.cpu - exec.cpu) / 1e6);
    std::printf("CPU, t = 0 to 34000 ms:       %7.1f ms in %7.1f s = %.3f %% of a core\n",
        (m.atStoryEnd.cpu - m.atOrigin.cpu) / 1e6, (m.atStoryEnd.at - m.atOrigin.at) / 1e9,
        percent(m.atOrigin, m.atStoryEnd));
    std::printf("CPU, final state %lld-%lld ms: %7.1f ms in %7.1f s = %.3f %% of a core, %d redraws\n",
        static_cast<long long>(settings.finalFromMs), static_cast<long long>(settings.untilMs),
        (m.atUntil.cpu - m.atFinalFrom.cpu) / 1e6, (m.atUntil.at - m.atFinalFrom.at) / 1e9,
        percent(m.atFinalFrom, m.atUntil), m.redrawsInFinalState);
    const auto rate = [](const CpuSample& from, const CpuSample& to) {
        return to.at > from.at ? static_cast<double>(to.wakes - from.wakes) / ((to.at - from.at) / 1e9) : 0.0;
    };
    std::printf("wake-ups, t = 0 to 34000 ms:  %.1f a second\n", rate(m.atOrigin, m.atStoryEnd));
    std::printf("wake-ups, final state:        %.1f a second (voluntary context switches)\n",
        rate(m.atFinalFrom, m.atUntil));
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Settings> settings = parseSettings(argc, argv);
    if (!settings) {
        std::fprintf(stderr, "usage: prechod-lateness [--final-from MS>=34000] [--until MS] [--ticks FILE] [--slack NS]\n");
        return 2;
    }
    if (settings->slackNs > 0 && prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(settings->slackNs), 0, 0, 0) != 0)
        std::perror("prctl(PR_SET_TIMERSLACK)");
    // The clock's moments are CLOCK_MONOTONIC, the same as the program's.
    const platform::RealClock clock;
    const CpuSample exec = CpuSample::now(clock);
    Measurement measurement(clock, *settings);
    const int rc = playMeasured(*settings, measurement, argc > 0 ? argv[0] : nullptr);
    if (rc != 0)
        return rc;
    if (settings->ticksFile)
        writeTicks(settings->ticksFile, measurement.ticks);
    printLateness(measurement);
    printCpu(*settings, exec, measurement);
    return 0;
}

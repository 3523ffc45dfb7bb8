// The Windows program's tick lateness: plays the story in its window on the
// real clock, as prechod.exe does, and prints the lateness (when the loop
// took it minus when it fell due) of every tick up to "Happy End" in
// microseconds, one a line, and beside it how late the system woke the loop
// for it (the wait's end minus when it fell due; "-" for a tick the loop
// took without waiting for it, after another one) and when it fell due (ms
// after t = 0, the schedule the bare loop replays); with `--idle S`, then
// one line on what the
// program did in the S seconds after the story's end (ticks, wake-ups, CPU):
//   prechod-lateness.exe [--idle S]
// After "Happy End" the picture is final and the loop handles ticks in
// batches by design, so those are not counted as late.
#include "app/Backend.h"
#include "app/LoopObserver.h"
#include "program/win32/Win32Program.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// "Happy End" shows with the tick due at this moment.
constexpr app::Time kHappyEnd = app::milliseconds(33820);
// The story's last tick that changes what can be seen, and a little more.
constexpr app::Time kStoryEnd = app::milliseconds(34000);

double cpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

// The program's backend as it is, with the clock read as each wait for a
// deadline ends: how late the system woke the thread, apart from what the
// loop does after.
class WakeWatch final : public app::Backend {
public:
    explicit WakeWatch(std::unique_ptr<app::Backend> inner)
        : m_inner(std::move(inner))
    {
    }

    app::Time lastDeadlineWake = -1;

    const app::Clock& clock() const override { return m_inner->clock(); }
    int pixelsPerInch() override { return m_inner->pixelsPerInch(); }
    bool terminationRequested() override { return m_inner->terminationRequested(); }
    void createWindow(const app::WindowRequest& request) override { m_inner->createWindow(request); }
    void showWindow() override { m_inner->showWindow(); }
    void hideWindow() override { m_inner->hideWindow(); }
    void destroyWindow() override { m_inner->destroyWindow(); }
    app::WindowEvents pollEvents() override { return m_inner->pollEvents(); }
    void waitUntil(std::optional<app::Time> deadline) override
    {
        m_inner->waitUntil(deadline);
        const app::Time now = clock().now();
        if (deadline && now >= *deadline)
            lastDeadlineWake = now;
    }
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override
    {
        m_inner->present(frame, damage);
    }
    void showError(const std::string& title, const std::string& text) override { m_inner->showError(title, text); }

private:
    std::unique_ptr<app::Backend> m_inner;
};

class Measure final : public app::LoopObserver {
public:
    void tickBegins(const app::Tick& tick) override
    {
        const app::Time at = tick.due - tick.origin;
        if (at <= kHappyEnd) {
            lateness.push_back((tick.handled - tick.due) / 1000);
            moments.push_back(at / 1'000'000);
            const app::Time woke = backend ? backend->lastDeadlineWake : -1;
            // The wake-up was this tick's when it came after the tick fell due
            // and no tick before took it.
            wakeLateness.push_back(woke >= tick.due && woke != lastWake ? (woke - tick.due) / 1000 : -1);
            lastWake = woke;
        }
        if (at <= kStoryEnd) {
            cpuAtEnd = cpuSeconds();
            return;
        }
        ++idleTicks;
        // Ticks handled in one batch share the moment the loop woke.
        if (tick.handled != lastHandled) {
            ++idleWakeUps;
            idleWakes.push_back(tick.handled);
        }
        lastHandled = tick.handled;
    }

    const WakeWatch* backend = nullptr;
    std::vector<long long> lateness; // microseconds
    std::vector<long long> wakeLateness; // microseconds, -1 where the loop did not wait
    std::vector<long long> moments; // ms after t = 0
    app::Time lastWake = -1;
    double cpuAtEnd = 0;
    std::size_t idleTicks = 0;
    std::size_t idleWakeUps = 0;
    std::vector<app::Time> idleWakes;
    app::Time lastHandled = -1;
};

} // namespace

int main(int argc, char** argv)
{
    int idle = 0;
    if (argc == 3 && std::strcmp(argv[1], "--idle") == 0)
        idle = std::atoi(argv[2]);
    Measure measure;
    app::ProgramHooks hooks;
    hooks.observers.push_back(&measure);
    hooks.until = app::milliseconds(34000 + idle * 1000);
    std::string path = program::win32::executablePath();
    char* args[] = {path.data(), nullptr};
    app::Program program = program::win32::win32Program(platform::win32::ShowRequest::Normal);
    program.openBackend = [open = program.openBackend, &measure] {
        auto backend = std::make_unique<WakeWatch>(open());
        measure.backend = backend.get();
        return std::unique_ptr<app::Backend>(std::move(backend));
    };
    const int code = app::runProgram(program, 1, args, hooks);
    for (std::size_t i = 0; i < measure.lateness.size(); ++i) {
        if (measure.wakeLateness[i] >= 0)
            std::printf("%lld %lld %lld\n", measure.lateness[i], measure.wakeLateness[i], measure.moments[i]);
        else
            std::printf("%lld - %lld\n", measure.lateness[i], measure.moments[i]);
    }
    if (idle > 0) {
        std::printf("# idle: %zu ticks in %zu wake-ups and %.3f s of CPU in the %d s after the story's end\n",
            measure.idleTicks, measure.idleWakeUps, cpuSeconds() - measure.cpuAtEnd, idle);
        // The last wake-up is the measurement's own end, not the loop's.
        const std::vector<app::Time>& wakes = measure.idleWakes;
        app::Time shortest = -1;
        for (std::size_t i = 1; i + 1 < wakes.size(); ++i)
            if (shortest < 0 || wakes[i] - wakes[i - 1] < shortest)
                shortest = wakes[i] - wakes[i - 1];
        if (shortest >= 0)
            std::printf("# idle: the shortest time between two wake-ups %.3f s (the last, the measurement's end, "
                        "left out)\n",
                static_cast<double>(shortest) / 1e9);
    }
    return code;
}

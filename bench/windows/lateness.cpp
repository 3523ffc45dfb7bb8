// The Windows program's tick lateness: plays the story in its window on the
// real clock, as prechod.exe does, and prints each tick's lateness (when the
// loop took it minus when it fell due) in microseconds, one a line, then
// the CPU time the process used in the last `--idle S` seconds after the
// story's end:
//   prechod-lateness.exe [--idle S]
#include "app/LoopObserver.h"
#include "program/win32/Win32Program.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Lateness final : public app::LoopObserver {
public:
    void tickBegins(const app::Tick& tick) override
    {
        m_us.push_back((tick.handled - tick.due) / 1000);
        // Ticks handled in one batch share the moment the loop woke.
        if (tick.handled != m_lastHandled)
            ++m_wakeUps;
        m_lastHandled = tick.handled;
    }
    const std::vector<long long>& us() const { return m_us; }
    std::size_t wakeUps() const { return m_wakeUps; }

private:
    std::vector<long long> m_us;
    app::Time m_lastHandled = -1;
    std::size_t m_wakeUps = 0;
};

double cpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

} // namespace

int main(int argc, char** argv)
{
    int idle = 0;
    if (argc == 3 && std::strcmp(argv[1], "--idle") == 0)
        idle = std::atoi(argv[2]);
    Lateness lateness;
    app::ProgramHooks hooks;
    hooks.observers.push_back(&lateness);
    // Every tick up to the story's end, "Happy End" included.
    hooks.until = 34000 + idle * 1000;
    double cpuAtEnd = 0;
    std::size_t ticksAtEnd = 0;
    std::size_t wakeUpsAtEnd = 0;
    struct EndMark final : app::LoopObserver {
        double* cpu;
        std::size_t* ticks;
        std::size_t* wakeUps;
        const Lateness* lateness;
        void tickBegins(const app::Tick& tick) override
        {
            if (tick.due - tick.origin <= app::milliseconds(34000)) {
                *cpu = cpuSeconds();
                *ticks = lateness->us().size() + 1;
                *wakeUps = lateness->wakeUps() + 1;
            }
        }
    } endMark;
    endMark.cpu = &cpuAtEnd;
    endMark.ticks = &ticksAtEnd;
    endMark.wakeUps = &wakeUpsAtEnd;
    endMark.lateness = &lateness;
    hooks.observers.push_back(&endMark);
    std::string path = program::win32::executablePath();
    char* args[] = {path.data(), nullptr};
    const int code = app::runProgram(program::win32::win32Program(platform::win32::ShowRequest::Normal), 1, args, hooks);
    for (std::size_t i = 0; i < ticksAtEnd && i < lateness.us().size(); ++i)
        std::printf("%lld\n", lateness.us()[i]);
    if (idle > 0)
        std::printf("# idle: %zu ticks in %zu wake-ups and %.3f s of CPU in the %d s after the story's end\n",
            lateness.us().size() - ticksAtEnd, lateness.wakeUps() - wakeUpsAtEnd, cpuSeconds() - cpuAtEnd, idle);
    return code;
}

// The backend contract (app/Backend.h), checked against every backend that
// can run here: the headless one always, the X11 one where there is a
// display (CTest runs this binary once more under a private Xvfb), and, in
// the Windows build of this test, the Win32 one (run under wine by
// tests/win32/test_conformance.sh). A new backend adds one row to
// kBackends.
#include "platform/headless/HeadlessBackend.h"
#ifdef _WIN32
#include "platform/win32/Win32Backend.h"
#else
#include "platform/x11/X11Backend.h"
#endif

#include <gtest/gtest.h>
#ifndef _WIN32
// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <time.h>

namespace {

using app::Backend;
using app::Time;

// Reads what a window shows, through a connection of its own.
class ScreenReader {
public:
    virtual ~ScreenReader() = default;
    // The pixel (0x00RRGGBB) at x, y of the window titled `caption`.
    virtual std::optional<scene::Pixel> pixel(const std::string& caption, int x, int y) = 0;
};

#ifdef _WIN32
// Reads the window's pixels through the window system, as another program
// would.
class Win32ScreenReader final : public ScreenReader {
public:
    std::optional<scene::Pixel> pixel(const std::string& caption, int x, int y) override
    {
        const std::wstring title(caption.begin(), caption.end());
        HWND window = FindWindowW(nullptr, title.c_str());
        if (!window)
            return std::nullopt;
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        if (c == CLR_INVALID)
            return std::nullopt;
        return static_cast<scene::Pixel>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
};
#else
class X11ScreenReader final : public ScreenReader {
public:
    X11ScreenReader()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~X11ScreenReader() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    std::optional<scene::Pixel> pixel(const std::string& caption, int x, int y) override
    {
        const Window window = find(DefaultRootWindow(m_display), caption);
        if (!window)
            return std::nullopt;
        XImage* image = XGetImage(m_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        const scene::Pixel p = static_cast<scene::Pixel>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return p;
    }

private:
    Window find(Window under, const std::string& caption)
    {
        char* name = nullptr;
        if (XFetchName(m_display, under, &name) && name) {
            const bool same = caption == name;
            XFree(name);
            if (same)
                return under;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, under, &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i)
            found = find(children[i], caption);
        if (children)
            XFree(children);
        return found;
    }

    Display* m_display;
};
#endif

// One backend under test, and what it can show of itself.
struct BackendRow {
    std::string name;
    // Whether it can run here; the reason when not.
    std::function<std::optional<std::string>()> unavailable;
    std::function<std::unique_ptr<Backend>()> make;
    bool hearsSignals;   // termination signals ask it to end
    bool waitsForReal;   // its waits take the time they wait for
    std::function<std::unique_ptr<ScreenReader>()> screen; // empty: it shows nothing
};

// Names the row in GoogleTest's messages.
void PrintTo(const BackendRow& row, std::ostream* out)
{
    *out << row.name;
}

const BackendRow kBackends[] = {
    {"headless", [] { return std::optional<std::string>(); },
        [] { return std::make_unique<platform::headless::HeadlessBackend>(); }, false, false, nullptr},
#ifdef _WIN32
    // Windows asks a program to end with WM_CLOSE to its windows, not with
    // a signal: tests/win32/test_close.sh covers it.
    {"win32", [] { return std::optional<std::string>(); },
        [] { return std::make_unique<platform::win32::Win32Backend>(platform::win32::ShowRequest::Normal); }, false,
        true, [] { return std::make_unique<Win32ScreenReader>(); }},
#else
    {"x11",
        []() -> std::optional<std::string> {
            const char* display = std::getenv("DISPLAY");
            if (!display || !*display)
                return std::string("no display (the Xvfb run of this test covers it)");
            return std::nullopt;
        },
        [] { return std::make_unique<platform::x11::X11Backend>(); }, true, true,
        [] { return std::make_unique<X11ScreenReader>(); }},
#endif
};

void paint(scene::FrameBuffer& frame, scene::Pixel p)
{
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, p);
}

Time cpuTime()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ns = [](FILETIME t) {
        return static_cast<Time>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
    };
    return ns(kernel) + ns(user);
#else
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<Time>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
#endif
}

class BackendConformance : public ::testing::TestWithParam<BackendRow> {
protected:
    void SetUp() override
    {
        if (const auto reason = GetParam().unavailable())
            GTEST_SKIP() << *reason;
        backend = GetParam().make();
    }

    // Opens and shows a window of the given client size.
    void openWindow(const std::string& caption, int width, int height)
    {
        backend->createWindow({caption, 40, 30, width, height, "conformance", {}});
        backend->showWindow();
    }

    // Polls and waits until `done` says so, at most `limit` on the
    // backend's clock; false if it never did.
    bool pollUntil(const std::function<bool(const app::WindowEvents&)>& done, Time limit)
    {
        const Time end = backend->clock().now() + limit;
        for (;;) {
            if (done(backend->pollEvents()))
                return true;
            const Time now = backend->clock().now();
            if (now >= end)
                return false;
            backend->waitUntil(std::min(end, now + app::milliseconds(10)));
        }
    }

    std::unique_ptr<Backend> backend;
};

TEST_P(BackendConformance, ClockNeverGoesBackAndTimerIntervalsAreNeverShorter)
{
    const app::Clock& clock = backend->clock();
    Time before = clock.now();
    for (int i = 0; i < 1000; ++i) {
        const Time now = clock.now();
        ASSERT_GE(now, before);
        before = now;
    }
    for (std::uint32_t ms : {0u, 1u, 10u, 55u, 70u, 2500u})
        EXPECT_GE(clock.interval(ms), app::milliseconds(ms)) << ms << " ms";
}

TEST_P(BackendConformance, WaitReturnsAtTheDeadlineAndNotBefore)
{
    const app::Clock& clock = backend->clock();
    for (const Time ms : {1, 5, 20}) {
        const Time deadline = clock.now() + app::milliseconds(ms);
        backend->waitUntil(deadline);
        EXPECT_GE(clock.now(), deadline) << "a wait of " << ms << " ms returned early";
    }
}

TEST_P(BackendConformance, WaitSleepsInsteadOfSpinning)
{
    if (!GetParam().waitsForReal)
        GTEST_SKIP() << "its waits take no time";
    const app::Clock& clock = backend->clock();
    const Time cpuBefore = cpuTime();
    const Time start = clock.now();
    const Time deadline = start + app::milliseconds(200);
    while (clock.now() < deadline)
        backend->waitUntil(deadline);
    const Time cpu = cpuTime() - cpuBefore;
    // A loop that polled would burn the whole wait on the processor.
    EXPECT_LT(cpu, app::milliseconds(50)) << "processor time during a 200 ms wait";
}

TEST_P(BackendConformance, ShownWindowIsReportedVisibleOnlyWhenThatChanges)
{
    openWindow("Conformance", 120, 90);
    int reports = 0;
    bool lastVisible = true;
    pollUntil(
        [&](const app::WindowEvents& e) {
            if (e.visible) {
                ++reports;
                lastVisible = *e.visible;
            }
            return false;
        },
        app::milliseconds(GetParam().waitsForReal ? 1000 : 50));
    // Until told otherwise the loop takes the window as visible: a shown
    // window that stays as it was is never reported, not when it maps nor
    // again for every pass.
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(lastVisible);
    backend->hideWindow();
    backend->destroyWindow();
    backend->destroyWindow();
}

TEST_P(BackendConformance, TerminationSignalIsAClose)
{
    if (!GetParam().hearsSignals)
        GTEST_SKIP() << "nothing from outside reaches it";
    for (const int sig : {SIGTERM, SIGINT}) {
        backend.reset();
        backend = GetParam().make();
        EXPECT_FALSE(backend->terminationRequested());
        // Blocked by the backend, so it waits for the backend to read it.
        ASSERT_EQ(raise(sig), 0);
        // Waiting for ever must end: the signal wakes the wait.
        backend->waitUntil(std::nullopt);
        EXPECT_TRUE(backend->pollEvents().closeRequested) << "signal " << sig;
        EXPECT_TRUE(backend->terminationRequested()) << "signal " << sig;
        EXPECT_TRUE(backend->terminationRequested()) << "it stays asked";
    }
}

TEST_P(BackendConformance, PresentCopiesExactlyTheDamageAtOnce)
{
    if (!GetParam().screen)
        GTEST_SKIP() << "it shows nothing";
    constexpr int kWidth = 120;
    constexpr int kHeight = 90;
    openWindow("Conformance present", kWidth, kHeight);
    // Shown, it asks to be drawn.
    pollUntil([](const app::WindowEvents& e) { return e.exposed; }, app::milliseconds(2000));
    std::unique_ptr<ScreenReader> screen = GetParam().screen();
    scene::FrameBuffer frame(kWidth, kHeight);
    paint(frame, 0x102030);
    backend->present(frame, scene::Region(scene::Rect{0, 0, kWidth, kHeight}));
    // Then the whole frame changes, and a damage of two rectangles apart is
    // presented. A present hands its pixels on before it returns and keeps
    // nothing for later: the frame changes again at once, and no wait
    // follows.
    paint(frame, 0xC0FFEE);
    scene::Region damage;
    damage.add({10, 20, 50, 40});
    damage.add({70, 50, 90, 70});
    ASSERT_EQ(damage.rects().size(), 2u);
    backend->present(frame, damage);
    paint(frame, 0x000000);

    // Probes inside each rectangle and just outside it.
    struct Probe {
        int x, y;
        scene::Pixel expected;
    };
    const Probe probes[] = {
        {10, 20, 0xC0FFEE}, {49, 39, 0xC0FFEE}, {30, 30, 0xC0FFEE},
        {9, 30, 0x102030}, {50, 30, 0x102030}, {30, 19, 0x102030}, {30, 40, 0x102030}, {100, 80, 0x102030},
        {70, 50, 0xC0FFEE}, {89, 69, 0xC0FFEE}, {69, 60, 0x102030}, {90, 60, 0x102030}, {80, 49, 0x102030},
        {80, 70, 0x102030},
    };
    // The server draws a moment later than the backend sends.
    bool same = false;
    for (int attempt = 0; attempt < 100 && !same; ++attempt) {
        same = true;
        for (const Probe& p : probes)
            same = same && screen->pixel("Conformance present", p.x, p.y) == p.expected;
        if (!same)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const Probe& p : probes)
        EXPECT_EQ(screen->pixel("Conformance present", p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, BackendConformance, ::testing::ValuesIn(kBackends),
    [](const ::testing::TestParamInfo<BackendRow>& info) { return info.param.name; });

} // namespace

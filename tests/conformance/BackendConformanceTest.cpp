// The backend contract (app/Backend.h), checked clause by clause against
// every backend that can run here: the headless one always, the X11 one
// where there is a display (CTest runs this binary once more under a private
// Xvfb), in the Windows build of this test the Win32 one (run under wine by
// tests/win32/test_conformance.sh), and in its emscripten build the web one,
// in a page in headless Chromium (tests/conformance/web.sh). A new backend
// adds one row to kBackends.
//
// A page cannot block, so the web row waits as the page does: it hands the
// backend a pass (WebBackend::drive) and the test stands still, its stack
// kept by Asyncify, until the page's own timer or an event of the page runs
// that pass again. What a clause is in a browser, each says. Error boxes are
// not in the table: a box waits for a click (tests/x11, tests/win32 and
// tests/web click theirs), and a page's cannot hold the program at all, as
// a page cannot block.
#include "platform/headless/HeadlessBackend.h"
#if defined(_WIN32)
#include "platform/win32/Win32Backend.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/web/WebBackend.h"
#include <emscripten.h>
#else
#include "platform/x11/X11Backend.h"
#endif

#include <gtest/gtest.h>
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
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
#include <span>
#include <string>
#include <thread>
#include <time.h>
#include <utility>
#include <vector>

namespace {

using app::Backend;
using app::Time;

// Reads what a window shows, through a connection of its own.
class ScreenReader {
public:
    virtual ~ScreenReader() = default;
    // The pixel (0x00RRGGBB) at x, y of the window titled `caption`.
    virtual std::optional<scene::Pixel> pixel(const std::string& caption, int x, int y) = 0;
    // Drops what the window titled `caption` shows, as the window system
    // does when it loses a window's pixels, and tells the window so; false
    // where that cannot be done from here.
    virtual bool losePicture(const std::string& caption) { return false; }
};

#if defined(_WIN32)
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
    // Paints the client area black and has the window system ask for it
    // again, as it does for a window uncovered.
    bool losePicture(const std::string& caption) override
    {
        const std::wstring title(caption.begin(), caption.end());
        HWND window = FindWindowW(nullptr, title.c_str());
        RECT client;
        if (!window || !GetClientRect(window, &client))
            return false;
        HDC dc = GetDC(window);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
        return InvalidateRect(window, nullptr, FALSE) != 0;
    }
};
#elif defined(__EMSCRIPTEN__)
// The page's side of the web row: its canvases read as the page's other
// scripts would, and what the harness (web_conformance.py) does from
// outside the page, asked through the console and answered through the
// DevTools pipe.
EM_JS(int, conformance_pixel, (const char* caption, int x, int y), {
    const canvas = conformanceCanvas(UTF8ToString(caption));
    if (!canvas)
        return -1;
    const d = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
    return (d[0] << 16) | (d[1] << 8) | d[2];
});
// A canvas whose context the browser lost and restored shows nothing of
// what it showed: it is cleared, and the canvas is told.
EM_JS(int, conformance_lose_picture, (const char* caption), {
    const canvas = conformanceCanvas(UTF8ToString(caption));
    if (!canvas)
        return 0;
    const g = canvas.getContext('2d');
    g.fillStyle = '#000';
    g.fillRect(0, 0, canvas.width, canvas.height);
    canvas.dispatchEvent(new Event('contextrestored'));
    return 1;
});
// The page going away, as the browser says it: in `ms` milliseconds, so
// that it comes while the test waits.
EM_JS(void, conformance_page_goes_away, (int ms), {
    setTimeout(() => dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false})), ms);
});
// Asks the harness to do something outside the page ("hide", "show": the
// tab behind another and in front again; "busy": how long the page's main
// thread has run tasks, in microseconds) and returns its answer.
EM_ASYNC_JS(int, conformance_ask, (const char* request), {
    const text = UTF8ToString(request);
    return await new Promise(resolve => {
        const id = Module.conformanceAsked = (Module.conformanceAsked || 0) + 1;
        (Module.conformanceAnswers = Module.conformanceAnswers || {})[id] = resolve;
        console.log('conformance-ask ' + id + ' ' + text);
    });
});
// Until the pass handed to the backend runs again.
EM_ASYNC_JS(void, conformance_sleep, (), {
    await new Promise(resolve => { Module.conformanceWake = resolve; });
});
EM_JS(void, conformance_wake, (), {
    const wake = Module.conformanceWake;
    Module.conformanceWake = null;
    if (wake)
        wake();
});
EM_JS(void, conformance_exit, (int code), { console.log('conformance-exit ' + code); });

class PageScreenReader final : public ScreenReader {
public:
    std::optional<scene::Pixel> pixel(const std::string& caption, int x, int y) override
    {
        const int p = conformance_pixel(caption.c_str(), x, y);
        if (p < 0)
            return std::nullopt;
        return static_cast<scene::Pixel>(p);
    }
    bool losePicture(const std::string& caption) override { return conformance_lose_picture(caption.c_str()) != 0; }
};

// The page's wait: the backend runs a pass now, which asks to be run again
// at `deadline` (or, without one, at the page's next event); the page's
// timer or event runs it, and that ends the wait and the driving.
void pageWait(Backend& backend, std::optional<Time> deadline)
{
    bool first = true;
    bool woken = false;
    static_cast<platform::web::WebBackend&>(backend).drive(
        [&]() -> app::EventLoop::Idle {
            if (std::exchange(first, false))
                return {app::EventLoop::Idle::Reason::Waiting, deadline};
            woken = true;
            conformance_wake();
            return {app::EventLoop::Idle::Reason::LimitReached, std::nullopt};
        },
        nullptr);
    if (!woken)
        conformance_sleep();
}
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

    // Another client paints the window black and asks the server to
    // expose it, as the server does when it drops a covered window's pixels.
    bool losePicture(const std::string& caption) override
    {
        const Window window = find(DefaultRootWindow(m_display), caption);
        XWindowAttributes attributes;
        if (!window || !XGetWindowAttributes(m_display, window, &attributes))
            return false;
        GC gc = XCreateGC(m_display, window, 0, nullptr);
        XSetForeground(m_display, gc, BlackPixel(m_display, DefaultScreen(m_display)));
        XFillRectangle(m_display, window, gc, 0, 0, attributes.width, attributes.height);
        XFreeGC(m_display, gc);
        XClearArea(m_display, window, 0, 0, 0, 0, True);
        XFlush(m_display);
        return true;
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

// A request from outside to end (a signal, the page going away), made just
// before a wait for ever, which it must end.
struct EndRequest {
    std::string name;
    std::function<void()> make;
};

// One backend under test, and what it can show of itself.
struct BackendRow {
    std::string name;
    // Whether it can run here; the reason when not.
    std::function<std::optional<std::string>()> unavailable;
    std::function<std::unique_ptr<Backend>()> make;
    // How the loop waits on it; empty: its waitUntil().
    std::function<void(Backend&, std::optional<Time>)> wait;
    std::vector<EndRequest> endRequests; // none: nothing from outside reaches it
    bool waitsForReal = false;           // its waits take the time they wait for
    // How long the program has kept the processor busy (its processor time,
    // or a page's main thread's time in tasks).
    std::function<Time()> busyTime;
    std::function<std::unique_ptr<ScreenReader>()> screen; // empty: it shows nothing
    // Hides the whole window from the user without the program's doing, and
    // shows it again; empty where the test cannot (with where it is covered).
    std::function<void(bool hidden)> obscure;
    std::string obscureElsewhere;
};

// Names the row in GoogleTest's messages.
void PrintTo(const BackendRow& row, std::ostream* out)
{
    *out << row.name;
}

Time processorTime()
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

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
EndRequest signalRequest(const char* name, int sig)
{
    // Blocked by the backend, so it waits for the backend to read it.
    return {name, [sig] { ASSERT_EQ(raise(sig), 0); }};
}
#endif

std::optional<std::string> runsHere()
{
    return std::nullopt;
}

const BackendRow kBackends[] = {
    {.name = "headless",
        .unavailable = runsHere,
        .make = [] { return std::make_unique<platform::headless::HeadlessBackend>(); },
        .waitsForReal = false,
        .busyTime = processorTime,
        .obscureElsewhere = "it shows nothing"},
#if defined(_WIN32)
    // Windows asks a program to end with WM_CLOSE to its windows, not with
    // a signal: tests/win32/test_close.sh covers it.
    {.name = "win32",
        .unavailable = runsHere,
        .make = [] { return std::make_unique<platform::win32::Win32Backend>(platform::win32::ShowRequest::Normal); },
        .waitsForReal = true,
        .busyTime = processorTime,
        .screen = [] { return std::make_unique<Win32ScreenReader>(); },
        .obscureElsewhere = "tests/win32/test_minimise_restore.sh covers it"},
#elif defined(__EMSCRIPTEN__)
    // The page going away is its request to end; a page hears no signal.
    {.name = "web",
        .unavailable = runsHere,
        .make = [] { return std::make_unique<platform::web::WebBackend>(); },
        .wait = pageWait,
        .endRequests = {{"pagehide", [] { conformance_page_goes_away(50); }}},
        .waitsForReal = true,
        .busyTime = [] { return static_cast<Time>(conformance_ask("busy")) * 1000; },
        .screen = [] { return std::make_unique<PageScreenReader>(); },
        .obscure = [](bool hidden) { conformance_ask(hidden ? "hide" : "show"); }},
#else
    {.name = "x11",
        .unavailable = []() -> std::optional<std::string> {
            const char* display = std::getenv("DISPLAY");
            if (!display || !*display)
                return std::string("no display (the Xvfb run of this test covers it)");
            return std::nullopt;
        },
        .make = [] { return std::make_unique<platform::x11::X11Backend>(); },
        .endRequests = {signalRequest("SIGTERM", SIGTERM), signalRequest("SIGINT", SIGINT)},
        .waitsForReal = true,
        .busyTime = processorTime,
        .screen = [] { return std::make_unique<X11ScreenReader>(); },
        .obscureElsewhere = "tests/x11/test_window_visibility.sh covers it, with a window manager"},
#endif
};

void paint(scene::FrameBuffer& frame, scene::Pixel p)
{
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, p);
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

    // Waits as the loop does on this backend.
    void wait(std::optional<Time> deadline)
    {
        if (GetParam().wait)
            GetParam().wait(*backend, deadline);
        else
            backend->waitUntil(deadline);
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
            wait(std::min(end, now + app::milliseconds(10)));
        }
    }

    // Whether the window titled `caption` shows what the probes expect
    // (the window system may draw a moment later than the backend sends).
    struct Probe {
        int x, y;
        scene::Pixel expected;
    };
    void expectShown(const std::string& caption, std::span<const Probe> probes)
    {
        std::unique_ptr<ScreenReader> screen = GetParam().screen();
        bool same = false;
        for (int attempt = 0; attempt < 100 && !same; ++attempt) {
            same = true;
            for (const Probe& p : probes)
                same = same && screen->pixel(caption, p.x, p.y) == p.expected;
            if (!same)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (const Probe& p : probes)
            EXPECT_EQ(screen->pixel(caption, p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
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
        wait(deadline);
        EXPECT_GE(clock.now(), deadline) << "a wait of " << ms << " ms returned early";
    }
}

TEST_P(BackendConformance, WaitSleepsInsteadOfSpinning)
{
    if (!GetParam().waitsForReal)
        GTEST_SKIP() << "its waits take no time";
    const app::Clock& clock = backend->clock();
    // A page has no processor clock: the time its main thread spent in
    // tasks stands for it.
    const Time busyBefore = GetParam().busyTime();
    const Time start = clock.now();
    const Time deadline = start + app::milliseconds(200);
    int waits = 0;
    for (; clock.now() < deadline && waits < 1000; ++waits)
        wait(deadline);
    const Time busy = GetParam().busyTime() - busyBefore;
    // A loop that spun would burn the whole wait on the processor; one that
    // polled with short timeouts would come back again and again (on a
    // page, its timer would fire every few milliseconds).
    EXPECT_LT(busy, app::milliseconds(50)) << "busy during a 200 ms wait";
    EXPECT_LE(waits, 2) << "returns during a 200 ms wait with nothing pending";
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

// Visibility changes are reported, once each: the window hidden from the
// user by the window system (a page: its tab behind another), then shown.
TEST_P(BackendConformance, VisibilityIsReportedWhenItChanges)
{
    if (!GetParam().obscure)
        GTEST_SKIP() << "cannot be hidden from here: " << GetParam().obscureElsewhere;
    openWindow("Conformance visibility", 120, 90);
    for (const bool hidden : {true, false}) {
        GetParam().obscure(hidden);
        int reports = 0;
        std::optional<bool> last;
        const bool told = pollUntil(
            [&](const app::WindowEvents& e) {
                if (e.visible) {
                    ++reports;
                    last = e.visible;
                }
                return last == !hidden;
            },
            app::milliseconds(5000));
        EXPECT_TRUE(told) << (hidden ? "hidden" : "shown again") << ", and not reported so";
        EXPECT_EQ(reports, 1) << (hidden ? "hidden" : "shown again");
    }
    backend->destroyWindow();
}

// A request from outside to end is a close, and it ends a wait for ever.
// Native backends hear SIGTERM and SIGINT; a page hears that it goes away
// (the event the browser sends, made by the test: the page must stay).
TEST_P(BackendConformance, EndRequestFromOutsideIsAClose)
{
    if (GetParam().endRequests.empty())
        GTEST_SKIP() << "nothing from outside reaches it";
    for (const EndRequest& request : GetParam().endRequests) {
        SCOPED_TRACE(request.name);
        backend.reset();
        backend = GetParam().make();
        EXPECT_FALSE(backend->terminationRequested());
        request.make();
        // Waiting for ever must end: the request wakes the wait.
        wait(std::nullopt);
        EXPECT_TRUE(backend->pollEvents().closeRequested);
        EXPECT_TRUE(backend->terminationRequested());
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
    const Probe probes[] = {
        {10, 20, 0xC0FFEE}, {49, 39, 0xC0FFEE}, {30, 30, 0xC0FFEE},
        {9, 30, 0x102030}, {50, 30, 0x102030}, {30, 19, 0x102030}, {30, 40, 0x102030}, {100, 80, 0x102030},
        {70, 50, 0xC0FFEE}, {89, 69, 0xC0FFEE}, {69, 60, 0x102030}, {90, 60, 0x102030}, {80, 49, 0x102030},
        {80, 70, 0x102030},
    };
    expectShown("Conformance present", probes);
}

// A picture the window system lost comes back: the window says it was
// exposed, and the loop's present of the whole frame, which has not
// changed, shows all of it again (a backend that kept a record of what it
// had put may not take the window for unchanged), or the backend draws it
// again from a picture it keeps. Lost as each system loses it: on X11 and
// Windows another painter blacks the window out and the system asks for it
// again; a page's canvas is cleared and told its context was restored (no
// script can make the browser drop a 2-D context).
TEST_P(BackendConformance, LostPictureIsShownAgain)
{
    if (!GetParam().screen)
        GTEST_SKIP() << "it shows nothing";
    constexpr int kWidth = 120;
    constexpr int kHeight = 90;
    openWindow("Conformance lost", kWidth, kHeight);
    pollUntil([](const app::WindowEvents& e) { return e.exposed; }, app::milliseconds(2000));
    scene::FrameBuffer frame(kWidth, kHeight);
    paint(frame, 0x336699);
    for (int y = 30; y < 60; ++y)
        for (int x = 40; x < 80; ++x)
            frame.setPixel(x, y, 0xFFCC00);
    const scene::Region whole(scene::Rect{0, 0, kWidth, kHeight});
    backend->present(frame, whole);
    const Probe probes[] = {{0, 0, 0x336699}, {119, 89, 0x336699}, {39, 45, 0x336699}, {40, 30, 0xFFCC00},
        {79, 59, 0xFFCC00}, {60, 45, 0xFFCC00}, {80, 45, 0x336699}};
    expectShown("Conformance lost", probes);
    if (::testing::Test::HasFailure())
        return;

    if (!GetParam().screen()->losePicture("Conformance lost"))
        GTEST_SKIP() << "its window's pixels cannot be dropped from here";
    bool exposed = false;
    pollUntil(
        [&](const app::WindowEvents& e) {
            exposed = exposed || e.exposed;
            return false;
        },
        app::milliseconds(GetParam().waitsForReal ? 500 : 50));
    // What the loop does when told: the whole frame, as it stands.
    if (exposed)
        backend->present(frame, whole);
    expectShown("Conformance lost", probes);
}

INSTANTIATE_TEST_SUITE_P(EveryBackend, BackendConformance, ::testing::ValuesIn(kBackends),
    [](const ::testing::TestParamInfo<BackendRow>& info) { return info.param.name; });

} // namespace

#ifdef __EMSCRIPTEN__
// The harness reads the result from the console.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int code = RUN_ALL_TESTS();
    conformance_exit(code);
    return code;
}
#endif

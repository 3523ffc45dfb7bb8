// The Windows backend's pieces, run under wine by tests/win32/test_unit.sh:
// the launcher's show commands, the application title as Windows
// lower-cases it, the clock and the wait, and what the form does when it is
// moved to a screen of another density.
#include "app/Shell.h"
#include "platform/win32/LowerCase.h"
#include "platform/win32/QpcClock.h"
#include "platform/win32/ShowRequest.h"
#include "platform/win32/TimerWait.h"
#include "platform/win32/Win32Backend.h"
#include "scene/FrameBuffer.h"
#include "scene/Region.h"
#include "platform/win32/Win32Error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>

namespace {

using platform::win32::ShowRequest;

// The window of this thread with that title, as a user finds it by its
// title; none without one.
HWND threadWindowTitled(const wchar_t* title)
{
    struct Search {
        const wchar_t* title;
        HWND found = nullptr;
    } search{title};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            wchar_t text[64] = {};
            GetWindowTextW(window, text, 64);
            if (std::wcscmp(text, s.title) != 0)
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(ShowRequest, EachShowCommandAsTheLauncherMeantIt)
{
    const struct {
        int command;
        ShowRequest expected;
    } cases[] = {
        {SW_SHOWNORMAL, ShowRequest::Normal},
        {SW_SHOWDEFAULT, ShowRequest::Normal},
        {SW_SHOW, ShowRequest::Normal},
        {SW_RESTORE, ShowRequest::Normal},
        {SW_SHOWNOACTIVATE, ShowRequest::Normal},
        {SW_HIDE, ShowRequest::Normal},
        {SW_SHOWMAXIMIZED, ShowRequest::Maximized},
        {SW_SHOWMINIMIZED, ShowRequest::MinimizedNoActivate},
        {SW_MINIMIZE, ShowRequest::MinimizedNoActivate},
        {SW_SHOWMINNOACTIVE, ShowRequest::MinimizedNoActivate},
        {SW_FORCEMINIMIZE, ShowRequest::MinimizedNoActivate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::win32::showRequestOf(c.command), c.expected) << "SW_ " << c.command;
}

TEST(ApplicationTitle, FromTheExecutablesPathAsWindowsLowerCasesIt)
{
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:/Program Files/prechod/prechod.exe", "prechod"},
        {"C:/Games/Demo.Test.exe", "Demo"},
        {"D:/ALLCAPS.EXE", "Allcaps"},
        {"C:/x/P\xC5\x98\x45\x43HOD.EXE", "P\xC5\x99\x65\x63hod"}, // PŘECHOD -> Přechod
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::applicationTitle(c.path, platform::win32::lowerCase), c.title) << c.path;
}

TEST(Utf16, RoundTripsTheCaptionsLetters)
{
    const std::string text = "Po\xC4\x8Dkej, n\xC4\x9B\x63o t\xC4\x9B zajede!";
    EXPECT_EQ(platform::win32::narrow(platform::win32::widen(text)), text);
    EXPECT_EQ(platform::win32::widen("\xC4\x8D"), std::wstring(1, L'\u010D'));
}

TEST(QpcClock, NeverGoesBackAndCountsNanoseconds)
{
    platform::win32::QpcClock clock;
    app::Time before = clock.now();
    for (int i = 0; i < 10000; ++i) {
        const app::Time now = clock.now();
        ASSERT_GE(now, before);
        before = now;
    }
    const app::Time start = clock.now();
    Sleep(50);
    const app::Time slept = clock.now() - start;
    EXPECT_GE(slept, app::milliseconds(45));
    EXPECT_LT(slept, app::milliseconds(5000));
}

TEST(TimerWait, ReturnsAtTheDeadlineNotBefore)
{
    platform::win32::QpcClock clock;
    platform::win32::TimerWait wait(clock);
    for (const int ms : {1, 3, 16, 40}) {
        const app::Time deadline = clock.now() + app::milliseconds(ms);
        // It slept, and the timer woke it.
        EXPECT_EQ(wait.wait(deadline), platform::win32::TimerWait::Wake::Timer) << ms << " ms";
        EXPECT_GE(clock.now(), deadline) << ms << " ms";
    }
    // A deadline already past returns at once, without sleeping.
    const app::Time past = clock.now() - app::milliseconds(5);
    EXPECT_EQ(wait.wait(past), platform::win32::TimerWait::Wake::Deadline);
}

TEST(TimerWait, AMessageEndsTheWaitEarlyAlsoWithoutADeadline)
{
    platform::win32::QpcClock clock;
    platform::win32::TimerWait wait(clock);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0));
    const app::Time start = clock.now();
    EXPECT_EQ(wait.wait(start + app::milliseconds(5000)), platform::win32::TimerWait::Wake::Message);
    EXPECT_LT(clock.now() - start, app::milliseconds(1000));
    // Still in the queue, seen or not: the wait does not sleep over it.
    EXPECT_EQ(wait.wait(std::nullopt), platform::win32::TimerWait::Wake::Message);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_APP, WM_APP, PM_REMOVE));
}

// The system's message for a move to a screen of another density, as it
// sends it: the new density and the window rectangle it suggests, scaled
// about where the window was dropped. The client area keeps its size in
// pixels (the scene stays at its start-up density) whatever frame the
// system draws at the new density (wine keeps its own, since the screen did
// not really change), the window is centred on the suggestion, and all of
// it is painted again from the picture presented before.
TEST(DensityChange, KeepsTheClientSizeCentresOnTheSuggestionAndRepaints)
{
    platform::win32::Win32Backend backend(ShowRequest::Normal);
    backend.createWindow({.caption = "Form1", .left = 200, .top = 126, .clientWidth = 536, .clientHeight = 403,
        .applicationTitle = "prechod"});
    backend.showWindow();
    const HWND form = threadWindowTitled(L"Form1");
    ASSERT_NE(form, nullptr);
    const auto settle = [&backend] {
        for (int i = 0; i < 20; ++i) {
            backend.pollEvents();
            Sleep(10);
        }
    };
    settle();
    // A picture of two colours, so that a repaint of the wrong rows shows.
    scene::FrameBuffer frame(536, 403);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, y < 200 ? 0x123456u : 0xABCDEFu);
    backend.present(frame, scene::Region(frame.bounds()));

    const struct {
        int dpi;
        RECT suggested;
    } cases[] = {
        {144, {300, 200, 300 + 820, 200 + 650}}, // larger, as from 100 % to 150 %
        {120, {100, 50, 100 + 690, 50 + 540}},
        {96, {250, 180, 250 + 552, 180 + 442}}, // back at 100 %
    };
    for (const auto& c : cases) {
        SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&c.suggested));
        RECT client, outer, invalid;
        GetClientRect(form, &client);
        EXPECT_EQ(client.right, 536) << c.dpi << " dpi";
        EXPECT_EQ(client.bottom, 403) << c.dpi << " dpi";
        GetWindowRect(form, &outer);
        EXPECT_NEAR(outer.left + outer.right, c.suggested.left + c.suggested.right, 1) << c.dpi << " dpi";
        EXPECT_NEAR(outer.top + outer.bottom, c.suggested.top + c.suggested.bottom, 1) << c.dpi << " dpi";
        // All of the client area waits to be painted...
        ASSERT_TRUE(GetUpdateRect(form, &invalid, FALSE)) << c.dpi << " dpi";
        EXPECT_TRUE(EqualRect(&invalid, &client)) << c.dpi << " dpi";
        settle();
        // ... and was, from the kept picture.
        EXPECT_FALSE(GetUpdateRect(form, &invalid, FALSE)) << c.dpi << " dpi";
        HDC dc = GetDC(form);
        for (const POINT at : {POINT{0, 0}, POINT{535, 199}, POINT{0, 200}, POINT{535, 402}})
            EXPECT_EQ(GetPixel(dc, at.x, at.y), at.y < 200 ? RGB(0x12, 0x34, 0x56) : RGB(0xAB, 0xCD, 0xEF))
                << c.dpi << " dpi, at " << at.x << "," << at.y;
        ReleaseDC(form, dc);
    }
    backend.destroyWindow();
}

} // namespace

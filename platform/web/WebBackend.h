#pragma once

#include "app/Backend.h"
#include "app/EventLoop.h"
#include "platform/common/WindowVisibility.h"
#include "platform/web/CanvasMirror.h"
#include "platform/web/StoryTime.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::web {

// The story's clock on a page: the page's monotonic clock
// (performance.now()) less the stretches the viewer paused it, read once
// when the browser hands the page a task (start-up, a timer, an event), as
// libuv reads its clock once per pass: what one task does happens at one
// moment, so the timers the form starts together start at the same moment.
class PageClock final : public app::Clock {
public:
    PageClock() { read(); }
    app::Time now() const override { return m_now; }
    // Reads the page's clock afresh; returns the story's moment read.
    app::Time read();
    // Takes `ms`, the page's clock as its script just read it: a timer's
    // task reads it there, without a call out of the program for it.
    app::Time set(double ms);
    // The page's milliseconds at which the story reaches `story`.
    double pageMs(app::Time story) const;
    bool paused() const { return m_story.paused(); }
    // At the page's clock as it reads now; false when nothing changed.
    bool pause();
    bool resume();

private:
    app::Time m_now = 0;
    StoryTime m_story;
};

// A browser page as the program's window: the client area is a canvas of
// its size, in a plain frame with the form's caption and icon; the page's
// title is the program's name. A hidden tab cannot be seen; the page going
// away is the close. Keyboard and mouse do nothing, as on the desktop.
//
// A page cannot block: instead of waitUntil(), drive() runs the loop's
// passes from the browser's own timers and events. A timer is armed only
// for the moment the loop has something due, and none while nothing is.
class WebBackend final : public app::Backend {
public:
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    const app::Clock& clock() const override { return m_clock; }
    // Captions are baked at 96 pixels per inch; the page scales the whole
    // picture by whole device pixels instead.
    int pixelsPerInch() override { return scene::kDefaultPixelsPerInch; }
    // The page going away is the request to end; it stays so.
    bool terminationRequested() override { return m_terminated; }

    // Throws base::Error (kind System) when the page gives no 2-D canvas.
    void createWindow(const app::WindowRequest& request) override;
    void showWindow() override;
    void hideWindow() override;
    void destroyWindow() override;

    app::WindowEvents pollEvents() override;
    // Never called on a page: drive() stands for it.
    void waitUntil(std::optional<app::Time> deadline) override;
    // Puts on the canvas, now, the pixels of the damage that differ from
    // what it shows, one put a changed box (the browser shows them when
    // the pass's task ends).
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override;
    // A box in the page, and nothing else (the entry says where errors are
    // also written: app::Program::echo). A page cannot block until it is
    // closed: the box stays until its OK is pressed, and the program goes
    // on meanwhile.
    void showError(const std::string& title, const std::string& text) override;

    // Runs `pass` now and then whenever what it last returned falls due or
    // the page tells of an event, until it reports the limit or the close;
    // then calls `ended` once.
    using Pass = std::function<app::EventLoop::Idle()>;
    void drive(Pass pass, std::function<void(app::EventLoop::Idle::Reason)> ended);
    // The page's timer fired at `nowMs` (its clock): runs a pass and returns
    // when the next is due, in the page's milliseconds, or a negative number
    // for none. The page arms its timer from that itself (WebBackend.js), so
    // that a timer's pass calls out of the program only to put pixels.
    double timerPass(double nowMs);

    // What the page's listeners report (see WebBackend.js, which is given
    // these codes when it starts listening).
    // Pause and Resume come from the viewer's controls: the story's clock
    // stands still between them, and no pass runs.
    enum class PageEvent { Visibility = 1, Close = 2, Restored = 3, Pause = 4, Resume = 5 };
    void pageEvent(PageEvent event, bool value);

    // A moment of the page's start-up, kept as a performance mark
    // ("prechod:NAME"); with `report`, the marks are printed on the console
    // once the first picture is on the canvas.
    static void mark(const char* name);
    static void reportTiming();
    // Says `text` in the page's polite live region, for screen readers.
    static void announce(const std::string& text);
    // Tells the page the story is over: its last picture stays for good.
    static void ended();

private:
    // Runs a pass at the clock's moment; returns when the next is due.
    std::optional<app::Time> runPass();
    // Outside the page's timer (the first pass, an event): reads the clock,
    // runs a pass and arms the page's timer for the next; while paused, none.
    void passNow();
    double pageMs(std::optional<app::Time> wakeAt) const;

    PageClock m_clock;
    app::WindowEvents m_pending;
    common::WindowVisibility m_visibility; // a tab in the background is covered
    CanvasMirror m_shown; // what the canvas holds
    Pass m_pass;
    std::function<void(app::EventLoop::Idle::Reason)> m_ended;
    bool m_driving = false;
    bool m_terminated = false;
};

} // namespace platform::web

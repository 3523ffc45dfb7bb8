#pragma once

#include "app/Backend.h"
#include "app/Clock.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::headless {

// A clock that stands still until the loop waits, then jumps to the moment
// waited for. With a granularity, every timer interval is rounded up to a
// whole multiple of it, as a coarse platform timer would.
class VirtualClock final : public app::Clock {
public:
    explicit VirtualClock(app::Duration granularity = 0)
        : m_granularity(granularity)
    {
    }
    app::Time now() const override { return m_now; }
    app::Duration interval(std::uint32_t ms) const override;
    void advanceTo(app::Time t)
    {
        if (t > m_now)
            m_now = t;
    }

private:
    app::Time m_now = 0;
    app::Duration m_granularity;
};

// What a run without a window is told of the window it has not got (a
// resize, an exposure, a close request), asked once a poll; a scripted
// window, for the tests that play one.
using WindowEventSource = std::function<app::WindowEvents()>;

// No window, on a virtual clock: the events are what its source says, or
// none; waiting advances the clock, presenting shows nothing, and error boxes
// are collected instead of shown.
class HeadlessBackend final : public app::Backend {
public:
    explicit HeadlessBackend(app::Duration granularity = 0, int pixelsPerInch = scene::kDefaultPixelsPerInch,
        WindowEventSource events = {})
        : m_clock(granularity)
        , m_pixelsPerInch(pixelsPerInch)
        , m_events(std::move(events))
    {
    }

    const app::Clock& clock() const override { return m_clock; }
    VirtualClock& virtualClock() { return m_clock; }
    int pixelsPerInch() override { return m_pixelsPerInch; }
    // Nothing from outside reaches a virtual run; it ends at its limit.
    bool terminationRequested() override { return false; }

    void createWindow(const app::WindowRequest& request) override { m_window = request; }
    void showWindow() override {}
    void hideWindow() override {}
    void destroyWindow() override {}

    app::WindowEvents pollEvents() override { return m_events ? m_events() : app::WindowEvents{}; }
    void waitUntil(std::optional<app::Time> deadline) override;
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override
    {
        if (m_presenter)
            m_presenter(frame, damage);
    }
    // What a presenter would be given at each present (none by default):
    // the frame and the damage, its rows included.
    using Presenter = std::function<void(const scene::FrameBuffer&, const scene::Region&)>;
    void presentTo(Presenter presenter) { m_presenter = std::move(presenter); }
    void showError(const std::string& title, const std::string& text) override { m_errors.push_back(title + ": " + text); }

    // The boxes that would have been shown, as "title: text".
    const std::vector<std::string>& errors() const { return m_errors; }
    // The window as last created.
    const app::WindowRequest& window() const { return m_window; }

private:
    VirtualClock m_clock;
    int m_pixelsPerInch;
    WindowEventSource m_events;
    Presenter m_presenter;
    std::vector<std::string> m_errors;
    app::WindowRequest m_window;
};

} // namespace platform::headless

#pragma once

#include "app/core/Clock.h"
#include "app/core/Platform.h"

#include <string>
#include <vector>

namespace app {

// A clock that stands still until the loop waits, then jumps to the moment
// waited for. With a granularity, every timer interval is rounded up to a
// whole multiple of it, as a coarse platform timer would.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Duration granularity = 0)
        : m_granularity(granularity)
    {
    }
    Time now() const override { return m_now; }
    Duration interval(std::uint32_t ms) const override;
    void advanceTo(Time t)
    {
        if (t > m_now)
            m_now = t;
    }

private:
    Time m_now = 0;
    Duration m_granularity;
};

// No window: nothing to poll, waiting advances the virtual clock, and error
// boxes are collected instead of shown.
class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(VirtualClock& clock)
        : m_clock(clock)
    {
    }
    WindowEvents pollEvents() override
    {
        WindowEvents e = m_pending;
        m_pending = {};
        return e;
    }
    void waitUntil(std::optional<Time> deadline) override;
    void present(const scene::FrameBuffer&, std::span<const scene::Rect> rects) override { m_presented += rects.size(); }
    void showError(const std::string& title, const std::string& text) override { m_errors.push_back(title + ": " + text); }

    // Events the next poll returns (for tests).
    WindowEvents& pending() { return m_pending; }
    const std::vector<std::string>& errors() const { return m_errors; }
    std::size_t presentedRects() const { return m_presented; }

private:
    VirtualClock& m_clock;
    WindowEvents m_pending;
    std::vector<std::string> m_errors;
    std::size_t m_presented = 0;
};

} // namespace app

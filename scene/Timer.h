#pragma once

#include "scene/Control.h"

#include <cstdint>
#include <functional>

namespace scene {

class TTimer;

using TNotifyEvent = std::function<void(TObject* sender)>;

// Starts and stops timers on the program's clock. Starting may fail with
// "Not enough timers available", a base::Error of kind OutOfResources.
class TimerService {
public:
    virtual ~TimerService() = default;
    virtual void startTimer(TTimer& timer) = 0;
    virtual void stopTimer(TTimer& timer) = 0;
};

class TTimer final : public TComponent {
public:
    TTimer() = default;
    ~TTimer() override;
    const char* className() const override { return "TTimer"; }

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    std::uint32_t Interval() const { return m_interval; }
    void setInterval(std::uint32_t value);
    const TNotifyEvent& OnTimer() const { return m_onTimer; }
    void setOnTimer(TNotifyEvent handler);

    // Calls the handler with the timer itself as Sender.
    void tick();
    bool running() const { return m_running; }

private:
    void updateTimer();

    bool m_enabled = true;
    std::uint32_t m_interval = 1000;
    TNotifyEvent m_onTimer;
    bool m_running = false;
};

} // namespace scene

#include "scene/Timer.h"

#include "scene/Form.h"

namespace scene {

TTimer::~TTimer()
{
    if (m_running && owner() && owner()->timerService())
        owner()->timerService()->stopTimer(*this);
}

void TTimer::setEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    reportChange({Prop::Enabled, value});
    updateTimer();
}

void TTimer::setInterval(std::uint32_t value)
{
    if (value == m_interval)
        return;
    m_interval = value;
    updateTimer();
}

void TTimer::setOnTimer(TNotifyEvent handler)
{
    m_onTimer = std::move(handler);
    updateTimer();
}

void TTimer::updateTimer()
{
    TimerService* service = owner() ? owner()->timerService() : nullptr;
    if (m_running) {
        m_running = false;
        if (service)
            service->stopTimer(*this);
    }
    if (m_enabled && m_interval != 0 && m_onTimer && service) {
        // Should this fail, the timer stays enabled but does not tick until
        // it is disabled and enabled again.
        service->startTimer(*this);
        m_running = true;
    }
}

void TTimer::tick()
{
    if (m_onTimer)
        m_onTimer(this);
}

} // namespace scene

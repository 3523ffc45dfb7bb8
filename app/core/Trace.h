#pragma once

#include "app/core/Clock.h"
#include "scene/Form.h"

#include <functional>
#include <string>
#include <string_view>

namespace app {

class EventLoop;

// Writes each handled tick as one line, `<t> <TimerName>[ <change>]*`: the
// moment in milliseconds, the timer, then every effective change the handler
// made, in the order it made them. Install it as the form's ChangeObserver;
// changes reported outside a tick (while the form is loaded) are ignored.
class TraceRecorder final : public scene::ChangeObserver {
public:
    // Opens the line of a tick handled `t` nanoseconds after t = 0.
    void beginTick(Time t, const std::string& timer);
    // Closes the line and returns it, without a line break.
    std::string endTick();
    bool inTick() const { return m_inTick; }

    // scene::ChangeObserver
    void propertyChanged(const scene::TComponent& component, scene::Prop prop, std::int64_t value) override;
    void counterChanged(std::string_view name, std::int64_t value) override;

private:
    std::string m_line;
    bool m_inTick = false;
};

// Nanoseconds as milliseconds, exact, with no trailing zeros and no trailing
// point: 2500, 4218.75, 35734.375, -0.000001.
std::string formatMs(Time ns);

// `Element.Property=value` as a trace line shows it: integers in decimal,
// True/False, clBlack/clRed/clGreen or 0x and six upper-case hex digits.
std::string formatChange(std::string_view element, scene::Prop prop, std::int64_t value);

// Takes over the loop's beforeTick and afterTick hooks and hands `sink` one
// line per handled tick, its moment counted from the loop's origin.
// `recorder` must be the observer of the form that the loop runs.
void recordTrace(EventLoop& loop, TraceRecorder& recorder, std::function<void(const std::string& line)> sink);

} // namespace app

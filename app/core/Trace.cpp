/*
 * Turns the changes made during a timer tick into one line of text. recordTrace hooks the recorder
 * into the loop: beginTick starts the line before the handler runs, the observer calls append to
 * it, and endTick passes it to the sink. The formatting functions keep no state, so equal input
 * gives equal text.
 */
#include "app/core/Trace.h"

#include "app/core/EventLoop.h"

#include <cstdio>

namespace app {

namespace {

const char* propertyName(scene::Prop prop)
{
    switch (prop) {
    case scene::Prop::Left:
        return "Left";
    case scene::Prop::Top:
        return "Top";
    case scene::Prop::Visible:
        return "Visible";
    case scene::Prop::BrushColor:
        return "Brush.Color";
    case scene::Prop::Enabled:
        return "Enabled";
    }
    return "?";
}

std::string formatColor(std::int64_t value)
{
    switch (value) {
    case scene::clBlack:
        return "clBlack";
    case scene::clRed:
        return "clRed";
    case scene::clGreen:
        return "clGreen";
    default:
        break;
    }
    // Room for the longest case: a negative value widens to 16 hex digits, 19 characters with
    // prefix and terminator.
    char text[24];
    std::snprintf(text, sizeof text, "0x%06llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

std::string formatMs(Time ns)
{
    // Built from the integer parts, so that no rounding of a double can
    // change a moment such as 35734.375.
    std::string text = ns < 0 ? "-" : "";
    // Negated as unsigned, since the lowest Time has no positive counterpart and negating it
    // signed would overflow.
    const std::uint64_t magnitude = ns < 0 ? 0 - static_cast<std::uint64_t>(ns) : static_cast<std::uint64_t>(ns);
    text += std::to_string(magnitude / 1'000'000);
    std::uint64_t fraction = magnitude % 1'000'000;
    if (fraction == 0)
        return text;
    std::string digits = std::to_string(fraction);
    // Restores the leading zeros to_string drops: -1 ns has fraction 1, padded to 000001, giving
    // -0.000001. The fraction is not zero here, so the trimming below always finds a digit to stop
    // at.
    digits.insert(0, 6 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    return text + "." + digits;
}

std::string formatChange(std::string_view element, scene::Prop prop, std::int64_t value)
{
    std::string text(element);
    text += '.';
    text += propertyName(prop);
    text += '=';
    switch (prop) {
    case scene::Prop::Visible:
    case scene::Prop::Enabled:
        text += value ? "True" : "False";
        break;
    case scene::Prop::BrushColor:
        text += formatColor(value);
        break;
    case scene::Prop::Left:
    case scene::Prop::Top:
        text += std::to_string(value);
        break;
    }
    return text;
}

void TraceRecorder::beginTick(Time t, const std::string& timer)
{
    m_line = formatMs(t) + " " + timer;
    m_inTick = true;
}

std::string TraceRecorder::endTick()
{
    m_inTick = false;
    // The moved-from line is not read again: appends wait for m_inTick, and beginTick assigns a
    // new one first.
    return std::move(m_line);
}

void TraceRecorder::propertyChanged(const scene::TComponent& component, scene::Prop prop, std::int64_t value)
{
    if (!m_inTick)
        return;
    m_line += ' ';
    m_line += formatChange(component.Name(), prop, value);
}

void TraceRecorder::counterChanged(std::string_view name, std::int64_t value)
{
    if (!m_inTick)
        return;
    m_line += ' ';
    m_line += name;
    m_line += '=';
    m_line += std::to_string(value);
}

void recordTrace(EventLoop& loop, TraceRecorder& recorder, std::function<void(const std::string& line)> sink)
{
    // Both hooks hold references, so the loop and the recorder must outlive their use. The origin
    // is read at each tick, not at installation.
    loop.beforeTick = [&loop, &recorder](Time handledAt, scene::TTimer& timer) {
        recorder.beginTick(handledAt - loop.origin().value_or(0), timer.Name());
    };
    loop.afterTick = [&recorder, sink = std::move(sink)](Time, scene::TTimer&) { sink(recorder.endTick()); };
}

} // namespace app

/*
 * Turns the ticks of a loop and the changes made during them into text lines. tickBegins starts a
 * line with the moment and the timer's name, propertyChanged and counterChanged append to it, and
 * tickEnds passes it to the sink. The recorder holds one line in progress, so a tick must end
 * before the next begins. The format functions do not depend on the recorder, and formatMs or
 * formatMeasuredMs can serve as its moment format.
 */
#include "app/Trace.h"

#include "scene/Colors.h"

#include <algorithm>
#include <cinttypes>
#include <iterator>
#include <variant>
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

std::string formatColor(scene::TColor value)
{
    // The trace names the lamps' colours only; any other is written in hex.
    static constexpr std::string_view named[] = {"clBlack", "clRed", "clGreen"};
    const auto name = scene::nameOfColor(value);
    if (name && std::find(std::begin(named), std::end(named), *name) != std::end(named))
        return std::string(*name);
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
    // Negating in unsigned arithmetic also works for the most negative value, which has no
    // positive counterpart.
    const std::uint64_t magnitude = ns < 0 ? 0 - static_cast<std::uint64_t>(ns) : static_cast<std::uint64_t>(ns);
    text += std::to_string(magnitude / 1'000'000);
    std::uint64_t fraction = magnitude % 1'000'000;
    if (fraction == 0)
        return text;
    std::string digits = std::to_string(fraction);
    // The zeros in front keep the place value: 50000 becomes 050000 and, with the trailing zeros
    // gone, 05. The fraction is not zero here, so at least one digit remains.
    digits.insert(0, 6 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    return text + "." + digits;
}

std::string formatMeasuredMs(Time ns)
{
    // Adding half a microsecond away from zero before the truncating division rounds to nearest:
    // 1500 becomes 2 and -1500 becomes -2, while -400 becomes 0 and so prints no minus sign.
    const Time us = (ns >= 0 ? ns + 500 : ns - 500) / 1000;
    const std::uint64_t magnitude = us < 0 ? 0 - static_cast<std::uint64_t>(us) : static_cast<std::uint64_t>(us);
    char text[32];
    std::snprintf(text, sizeof text, "%s%" PRIu64 ".%03" PRIu64, us < 0 ? "-" : "", magnitude / 1000, magnitude % 1000);
    return text;
}

std::string formatChange(std::string_view element, const scene::PropertyChange& change)
{
    std::string text(element);
    text += '.';
    text += propertyName(change.prop);
    text += '=';
    struct Value {
        std::string operator()(std::int32_t coordinate) const { return std::to_string(coordinate); }
        std::string operator()(bool truth) const { return truth ? "True" : "False"; }
        std::string operator()(scene::TColor color) const { return formatColor(color); }
    };
    return text + std::visit(Value{}, change.value);
}

TraceRecorder::TraceRecorder(MomentFormat format, LineSink sink, Moment moment)
    : m_format(format)
    , m_sink(std::move(sink))
    , m_moment(moment)
{
}

void TraceRecorder::tickBegins(const Tick& tick)
{
    const Time at = m_moment == Moment::Due ? tick.due : tick.handled;
    m_line = m_format(at - tick.origin) + " " + tick.timer.Name();
    m_inTick = true;
}

void TraceRecorder::tickEnds(const Tick&)
{
    // Cleared before the sink runs, so that a change reported from inside it cannot alter the line
    // it is reading.
    m_inTick = false;
    m_sink(m_line);
    m_line.clear();
}

void TraceRecorder::propertyChanged(const scene::TComponent& component, const scene::PropertyChange& change)
{
    if (!m_inTick)
        return;
    m_line += ' ';
    m_line += formatChange(component.Name(), change);
}

void TraceRecorder::counterChanged(std::string_view name, std::int32_t value)
{
    if (!m_inTick)
        return;
    m_line += ' ';
    m_line += name;
    m_line += '=';
    m_line += std::to_string(value);
}

} // namespace app

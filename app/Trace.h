#pragma once

#include "app/Clock.h"
#include "app/LoopObserver.h"
#include "scene/Form.h"

#include <functional>
#include <string>
#include <string_view>

namespace app {

// Writes each handled tick as one line, `<t> <TimerName>[ <change>]*`: the
// moment after t = 0 in the given format, the timer, then every effective
// change the handler made, in the order it made them. It is both the form's
// ChangeObserver and an observer of the loop that runs that form; changes
// reported outside a tick (while the form is loaded) are ignored.
class TraceRecorder final : public scene::ChangeObserver, public LoopObserver {
public:
    using MomentFormat = std::string (*)(Time sinceOrigin);
    using LineSink = std::function<void(const std::string& line)>;

    // Lines go to `sink`, without a line break; a tick's moment is the
    // moment it was handled, or the moment it fell due when asked.
    enum class Moment { Handled, Due };
    TraceRecorder(MomentFormat format, LineSink sink, Moment moment = Moment::Handled);

    // LoopObserver
    void tickBegins(const Tick& tick) override;
    void tickEnds(const Tick& tick) override;

    // scene::ChangeObserver
    void propertyChanged(const scene::TComponent& component, const scene::PropertyChange& change) override;
    void counterChanged(std::string_view name, std::int32_t value) override;

private:
    MomentFormat m_format;
    LineSink m_sink;
    Moment m_moment;
    std::string m_line;
    bool m_inTick = false;
};

// Nanoseconds as milliseconds, exact, with no trailing zeros and no trailing
// point: 2500, 4218.75, 35734.375, -0.000001.
std::string formatMs(Time ns);

// Nanoseconds as milliseconds with exactly three decimals, rounded to the
// nearest microsecond, for moments measured on a real clock: 2500.013.
std::string formatMeasuredMs(Time ns);

// `Element.Property=value` as a trace line shows it: integers in decimal,
// True/False, clBlack/clRed/clGreen or 0x and six upper-case hex digits.
std::string formatChange(std::string_view element, const scene::PropertyChange& change);

} // namespace app

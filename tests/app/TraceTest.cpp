// How a trace line spells moments and changes.
#include "app/Trace.h"

#include "scene/Components.h"

#include <gtest/gtest.h>

#include <vector>

using app::formatChange;
using app::formatMs;
using scene::Prop;

namespace {

// The input is in nanoseconds and the text in milliseconds with up to six decimals. Trailing zeros
// are cut, and the point too when nothing follows it: 4'218'750'000 gives 4218.75, but
// 2'500'000'000 gives plain 2500.
TEST(Trace, MomentsInMillisecondsWithoutTrailingZeros)
{
    struct Case {
        app::Time ns;
        const char* text;
    };
    // The largest 64-bit value has nineteen digits, more than a double holds exactly, so a
    // formatter going through floating point would fail that row.
    const std::vector<Case> cases{
        {0, "0"},
        {2'500'000'000, "2500"},
        {10'000'000, "10"},
        {4'218'750'000, "4218.75"},
        {35'734'375'000, "35734.375"},
        {100'000, "0.1"},
        {1, "0.000001"},
        {1'000'001, "1.000001"},
        {-1'500'000, "-1.5"},
        {9'223'372'036'854'775'807, "9223372036854.775807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatMs(c.ns), c.text) << c.ns;
}

TEST(Trace, ChangesSpelledByKind)
{
    struct Case {
        const char* element;
        scene::PropertyChange change;
        const char* text;
    };
    // Hex colours show the TColor value as stored, not in Pixel order. Only the 0x00ABCD row tells
    // the two apart: passed through toPixel it would read 0xCDAB00, while lime and white look the
    // same either way.
    const std::vector<Case> cases{
        {"Image1", {Prop::Left, std::int32_t{92}}, "Image1.Left=92"},
        {"Image7", {Prop::Top, std::int32_t{-96}}, "Image7.Top=-96"},
        {"Image9", {Prop::Top, std::int32_t{INT32_MIN}}, "Image9.Top=-2147483648"},
        {"Label7", {Prop::Visible, true}, "Label7.Visible=True"},
        {"Image6", {Prop::Visible, false}, "Image6.Visible=False"},
        {"Timer2", {Prop::Enabled, true}, "Timer2.Enabled=True"},
        {"Timer6", {Prop::Enabled, false}, "Timer6.Enabled=False"},
        {"Shape12", {Prop::BrushColor, scene::TColor{scene::clBlack}}, "Shape12.Brush.Color=clBlack"},
        {"Shape12", {Prop::BrushColor, scene::TColor{scene::clRed}}, "Shape12.Brush.Color=clRed"},
        {"Shape13", {Prop::BrushColor, scene::TColor{scene::clGreen}}, "Shape13.Brush.Color=clGreen"},
        {"Shape14", {Prop::BrushColor, scene::TColor{scene::clLime}}, "Shape14.Brush.Color=0x00FF00"},
        {"Shape14", {Prop::BrushColor, scene::TColor{scene::clWhite}}, "Shape14.Brush.Color=0xFFFFFF"},
        {"Shape14", {Prop::BrushColor, scene::TColor{0x00ABCD}}, "Shape14.Brush.Color=0x00ABCD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatChange(c.element, c.change), c.text);
}

// A component of no form, to report changes by hand.
class Named final : public scene::TComponent {
public:
    explicit Named(std::string name) { setName(std::move(name)); }
    const char* className() const override { return "Named"; }
};

TEST(Trace, LineHoldsTheChangesOfOneTickInOrder)
{
    std::vector<std::string> lines;
    app::TraceRecorder recorder(app::formatMs, [&lines](const std::string& line) { lines.push_back(line); });
    Named shape("Shape12");
    Named image("Image6");
    scene::TTimer timer1, timer2;
    timer1.setName("Timer1");
    timer2.setName("Timer2");
    // Changes outside a tick, as while the form is loaded, are not listed.
    recorder.propertyChanged(shape, {Prop::BrushColor, scene::clRed});
    // A tick holds its timer, the moment it fell due, the moment it was handled and the origin
    // both are counted from. With origin 0 the line starts with 2500.
    const app::Tick first{timer1, 2'500'000'000, 2'500'000'000, 0};
    recorder.tickBegins(first);
    recorder.propertyChanged(shape, {Prop::BrushColor, scene::clBlack});
    recorder.propertyChanged(image, {Prop::Visible, true});
    // Setting a property back within the same tick does not cancel the earlier change: both
    // entries must appear, in the order reported.
    recorder.propertyChanged(image, {Prop::Visible, false});
    recorder.counterChanged("Timer4Ticks", 3);
    recorder.tickEnds(first);

    // Reported between two ticks, so it must show up neither on the line before nor on the next.
    recorder.propertyChanged(image, {Prop::Left, 5});
    // With a non-zero origin the line gives the difference: 3570 ms minus 1000 ms is 2570. Nothing
    // changes during this tick, yet it still gets a line.
    const app::Tick second{timer2, 3'570'000'000, 3'570'000'000, 1'000'000'000};
    recorder.tickBegins(second);
    recorder.tickEnds(second);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "2500 Timer1 Shape12.Brush.Color=clBlack Image6.Visible=True Image6.Visible=False Timer4Ticks=3",
                         "2570 Timer2"}));
}

// The real-time replay prints the measured moment in its own format, and a
// recorder may as well stamp a tick with the moment it fell due.
TEST(Trace, MomentFormatAndMomentAreTheRecordersChoice)
{
    std::vector<std::string> lines;
    scene::TTimer timer;
    timer.setName("Timer7");
    // Due and handled lie 12'600 ns apart, that is 0.0126 ms, which the measured format rounds to
    // .013. Unlike formatMs it keeps three decimals even when they are zeros.
    const app::Tick tick{timer, 2'500'000'000, 2'500'012'600, 0};
    for (auto moment : {app::TraceRecorder::Moment::Handled, app::TraceRecorder::Moment::Due}) {
        app::TraceRecorder recorder(app::formatMeasuredMs, [&lines](const std::string& line) { lines.push_back(line); },
            moment);
        recorder.tickBegins(tick);
        recorder.tickEnds(tick);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"2500.013 Timer7", "2500.000 Timer7"}));
}

} // namespace

// How a trace line spells moments and changes.
#include "app/core/Trace.h"

#include "scene/Components.h"

#include <gtest/gtest.h>

#include <vector>

using app::formatChange;
using app::formatMs;
using scene::Prop;

namespace {

TEST(Trace, MomentsInMillisecondsWithoutTrailingZeros)
{
    struct Case {
        app::Time ns;
        const char* text;
    };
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
        Prop prop;
        std::int64_t value;
        const char* text;
    };
    const std::vector<Case> cases{
        {"Image1", Prop::Left, 92, "Image1.Left=92"},
        {"Image7", Prop::Top, -96, "Image7.Top=-96"},
        {"Image9", Prop::Top, INT32_MIN, "Image9.Top=-2147483648"},
        {"Label7", Prop::Visible, 1, "Label7.Visible=True"},
        {"Image6", Prop::Visible, 0, "Image6.Visible=False"},
        {"Timer2", Prop::Enabled, 1, "Timer2.Enabled=True"},
        {"Timer6", Prop::Enabled, 0, "Timer6.Enabled=False"},
        {"Shape12", Prop::BrushColor, scene::clBlack, "Shape12.Brush.Color=clBlack"},
        {"Shape12", Prop::BrushColor, scene::clRed, "Shape12.Brush.Color=clRed"},
        {"Shape13", Prop::BrushColor, scene::clGreen, "Shape13.Brush.Color=clGreen"},
        {"Shape14", Prop::BrushColor, scene::clLime, "Shape14.Brush.Color=0x00FF00"},
        {"Shape14", Prop::BrushColor, scene::clWhite, "Shape14.Brush.Color=0xFFFFFF"},
        {"Shape14", Prop::BrushColor, 0x00ABCD, "Shape14.Brush.Color=0x00ABCD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatChange(c.element, c.prop, c.value), c.text);
}

// A component of no form, to report changes by hand.
class Named final : public scene::TComponent {
public:
    explicit Named(std::string name) { setName(std::move(name)); }
    const char* className() const override { return "Named"; }
};

TEST(Trace, LineHoldsTheChangesOfOneTickInOrder)
{
    app::TraceRecorder recorder;
    Named shape("Shape12");
    Named image("Image6");
    // Changes outside a tick, as while the form is loaded, are not listed.
    recorder.propertyChanged(shape, Prop::BrushColor, scene::clRed);
    recorder.beginTick(2'500'000'000, "Timer1");
    EXPECT_TRUE(recorder.inTick());
    recorder.propertyChanged(shape, Prop::BrushColor, scene::clBlack);
    recorder.propertyChanged(image, Prop::Visible, 1);
    recorder.propertyChanged(image, Prop::Visible, 0);
    recorder.counterChanged("Timer4Ticks", 3);
    EXPECT_EQ(recorder.endTick(),
        "2500 Timer1 Shape12.Brush.Color=clBlack Image6.Visible=True Image6.Visible=False Timer4Ticks=3");
    EXPECT_FALSE(recorder.inTick());

    recorder.propertyChanged(image, Prop::Left, 5);
    recorder.beginTick(2'570'000'000, "Timer2");
    EXPECT_EQ(recorder.endTick(), "2570 Timer2");
}

} // namespace

// What the loop is told of whether any of the window can be seen: until the
// first report it takes the window as visible, and a report comes only when
// that changes.
#include "platform/common/WindowVisibility.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::common::WindowVisibility;

// One thing the window system says, then what the next poll reports.
struct Step {
    std::string what;
    std::function<void(WindowVisibility&)> says;
    std::optional<bool> reported;
};

void play(const std::string& name, const std::vector<Step>& steps)
{
    WindowVisibility visibility;
    for (const Step& step : steps) {
        step.says(visibility);
        EXPECT_EQ(visibility.change(), step.reported) << name << ": " << step.what;
        // Asked again with nothing new, it says nothing.
        EXPECT_EQ(visibility.change(), std::nullopt) << name << ": " << step.what << ", asked again";
    }
}

const auto nothing = [](WindowVisibility&) {};
const auto map = [](WindowVisibility& v) { v.mapped(true); };
const auto unmap = [](WindowVisibility& v) { v.mapped(false); };
const auto minimise = [](WindowVisibility& v) { v.minimized(true); };
const auto restore = [](WindowVisibility& v) { v.minimized(false); };
const auto cover = [](WindowVisibility& v) { v.obscured(true); };
const auto uncover = [](WindowVisibility& v) { v.obscured(false); };
const auto askToShow = [](WindowVisibility& v) { v.reportFromNow(); };

TEST(WindowVisibility, ReportsOnlyChangesFromVisible)
{
    // X11: the map comes a moment after the request; until then the window
    // is not hidden, only not there yet.
    play("mapped later", {
        {"created, not mapped", nothing, std::nullopt},
        {"covered before it maps", cover, std::nullopt},
        {"mapped: as the loop took it", map, std::nullopt},
        {"minimised", minimise, false},
        {"restored", restore, true},
        {"covered", cover, false},
        {"uncovered", uncover, true},
        {"unmapped", unmap, false},
        {"mapped again, coverage reported anew", [](WindowVisibility& v) { v.obscured(true); v.mapped(true); }, true},
        {"minimised and restored between two polls", [](WindowVisibility& v) { v.minimized(true); v.minimized(false); },
            std::nullopt},
        {"covered while minimised", [](WindowVisibility& v) { v.minimized(true); v.obscured(true); }, false},
        {"restored but still covered", restore, std::nullopt},
        {"uncovered at last", uncover, true},
    });
    // Windows: showing takes effect at once, and a window asked to show
    // minimised is reported hidden from the start.
    play("shown at once", {
        {"made hidden", unmap, std::nullopt},
        {"minimised before it shows", minimise, std::nullopt},
        {"asked to show minimised", askToShow, false},
        {"restored and shown", [](WindowVisibility& v) { v.minimized(false); v.mapped(true); }, true},
    });
    play("shown normally", {
        {"asked to show", [](WindowVisibility& v) { v.reportFromNow(); v.mapped(true); }, std::nullopt},
        {"hidden", unmap, false},
    });
    // A page: there from the start, in a background tab or not.
    play("page in a background tab", {
        {"opened unseen", [](WindowVisibility& v) { v.mapped(true); v.obscured(true); }, false},
        {"tab brought forward", uncover, true},
    });
}

TEST(WindowVisibility, StartsAfreshWhenReset)
{
    WindowVisibility visibility;
    visibility.mapped(true);
    visibility.minimized(true);
    EXPECT_EQ(visibility.change(), false);
    // A new window: the loop takes it as visible again, and nothing is
    // reported before it shows.
    visibility = {};
    EXPECT_EQ(visibility.change(), std::nullopt);
    visibility.mapped(true);
    EXPECT_EQ(visibility.change(), std::nullopt);
}

} // namespace

// The text engine's life: engines may come and go in any order.
#include "text/system/TtfTextEngine.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEngine, OneEngineEndingLeavesTheOthersWorking)
{
    const scene::FontKey font{"MS Sans Serif", 11};
    text::TtfTextEngine staying;
    staying.render(font, "before");
    {
        text::TtfTextEngine other;
        EXPECT_GT(other.measure(font, "Happy End").width, 0);
    }
    // The font renderer is still running for the engine that stays.
    const auto mask = staying.render(font, "Happy End after");
    ASSERT_TRUE(mask);
    EXPECT_GT(mask->width, 0);
}

} // namespace

// The one rule for the icon image a window shows at a size: the nearest, the
// larger of two equally near, the first of two of one width.
#include "platform/common/NearestIcon.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::common::nearestIcon;
using platform::common::nearestWidth;

TEST(NearestIcon, TakesTheNearestWidthAndTheLargerOfTwoEquallyNear)
{
    // The icon theme's sizes, in the directory's order, and out of order.
    const std::vector<int> theme = {16, 32, 48, 64, 128, 256};
    const std::vector<int> shuffled = {256, 48, 16, 128, 32, 64};
    const struct {
        int size;
        int width;
    } cases[] = {
        {0, 16}, {16, 16}, {20, 16}, {24, 32}, {31, 32}, {32, 32}, {39, 32}, {40, 48}, {41, 48},
        {56, 64}, {80, 64}, {96, 128}, {192, 256}, {1000, 256},
    };
    for (const auto& c : cases) {
        for (const std::vector<int>* widths : {&theme, &shuffled}) {
            const std::optional<std::size_t> index = nearestWidth(*widths, c.size);
            ASSERT_TRUE(index) << c.size;
            EXPECT_EQ((*widths)[*index], c.width) << "size " << c.size;
        }
    }
    EXPECT_EQ(nearestWidth(std::vector<int>{}, 32), std::nullopt);
    // Two of one width: the first.
    EXPECT_EQ(nearestWidth(std::vector<int>{48, 32, 32}, 30), std::optional<std::size_t>(1));
}

app::WindowIcon image(int width, int height, std::uint32_t colour)
{
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

TEST(NearestIcon, AmongImagesTakesOnlyWholeOnes)
{
    std::vector<app::WindowIcon> icons = {image(16, 16, 1), image(32, 32, 2), image(48, 48, 3)};
    EXPECT_EQ(nearestIcon(icons, 30), &icons[1]);
    EXPECT_EQ(nearestIcon(icons, 40), &icons[2]);
    // An image short of pixels, or of no size, is passed over.
    icons[1].pixels.pop_back();
    EXPECT_EQ(nearestIcon(icons, 30), &icons[0]);
    icons[0] = image(0, 16, 1);
    EXPECT_EQ(nearestIcon(icons, 30), &icons[2]);
    EXPECT_EQ(nearestIcon(std::vector<app::WindowIcon>{}, 30), nullptr);
    EXPECT_EQ(nearestIcon(std::vector<app::WindowIcon>{image(4, 4, 1)}, 300)->width, 4);
}

} // namespace

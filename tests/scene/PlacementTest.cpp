/*
 * Checks the rectangle in which a picture is drawn inside a box, for combinations of the stretch,
 * proportional and center flags. Each row of a table holds a picture size, a box size, the flags
 * and the expected rectangle, and one parameterized test passes every row to drawnRect. Both
 * rectangles are turned into text before they are compared, so a mismatch prints readable
 * coordinates. The test names are built from the row descriptions and indices.
 */
#include "scene/Picture.h"
#include "scene/Placement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using scene::PlacementFlags;
using scene::Rect;

struct PlacementCase {
    const char* what;
    int w, h;          // picture
    int cw, ch;        // box
    PlacementFlags flags;
    // Measured from the box's top left corner and not clipped to the box: a 100x120 picture in a
    // 105x105 box is expected to reach 120. Right minus left is the drawn width.
    Rect expected;
};

// Flags left out of an initializer keep their defaults. Designators must follow the declaration
// order: stretch, proportional, center.
constexpr PlacementFlags kPlain{};
constexpr PlacementFlags kProportional{.proportional = true};
constexpr PlacementFlags kStretch{.stretch = true};
constexpr PlacementFlags kStretchProportional{.stretch = true, .proportional = true};
constexpr PlacementFlags kCenter{.center = true};
constexpr PlacementFlags kCenterProportional{.proportional = true, .center = true};
constexpr PlacementFlags kCenterStretch{.stretch = true, .center = true};

std::string show(const Rect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", "
        + std::to_string(r.bottom) + ")";
}

// Two rows worked through: 300x100 in 90x20 becomes 90x30 by width, still too tall, so the height
// is set to 20 and the width to 20 * 3 = 60. Centered, 100x200 in 121x185 scales to 92x185, and
// (121 - 92) div 2 = 14 puts its sides at 14 and 106.
const PlacementCase kCases[] = {
    // The scene's elements.
    {"walker: square, height first", 100, 100, 89, 81, kProportional, {0, 0, 81, 81}},
    {"old man: fits its box", 100, 100, 105, 105, kPlain, {0, 0, 100, 100}},
    {"motorcycle: cut off by its box", 100, 120, 105, 105, kPlain, {0, 0, 100, 120}},
    {"knocked down: never enlarged", 150, 60, 153, 81, kProportional, {0, 0, 150, 60}},
    {"run over: wider than tall", 150, 60, 145, 81, kProportional, {0, 0, 145, 58}},
    {"car: 92.5 truncated", 100, 200, 121, 185, kProportional, {0, 0, 92, 185}},
    {"aeroplane: own size", 600, 768, 553, 785, kPlain, {0, 0, 600, 768}},

    // Proportional: strict comparisons, both branches, double precision.
    {"exactly the box's size", 100, 100, 100, 100, kProportional, {0, 0, 100, 100}},
    // Scaled, these would come out a pixel smaller: 9 / (9 / 7.0) < 7.
    {"exactly as wide, shorter: not scaled", 9, 7, 9, 20, kProportional, {0, 0, 9, 7}},
    {"exactly as tall, narrower: not scaled", 15, 22, 30, 22, kProportional, {0, 0, 15, 22}},
    {"exactly as wide, taller", 100, 120, 100, 100, kProportional, {0, 0, 83, 100}},
    {"wide, then limited by height", 300, 100, 90, 20, kProportional, {0, 0, 60, 20}},
    {"tall, then limited by width", 100, 125, 50, 300, kProportional, {0, 0, 50, 62}},
    {"tall: ch * (w / h) in doubles", 20, 154, 50, 77, kProportional, {0, 0, 9, 77}},
    {"wide: cw / (w / h) in doubles", 44, 20, 33, 50, kProportional, {0, 0, 33, 14}},
    {"zero side, larger than the box", 0, 10, 5, 5, kProportional, {0, 0, 5, 5}},
    {"smaller picture, no flags", 10, 10, 50, 30, kPlain, {0, 0, 10, 10}},

    // Stretch.
    {"stretch fills the box", 100, 100, 89, 81, kStretch, {0, 0, 89, 81}},
    {"stretch enlarges", 10, 10, 50, 30, kStretch, {0, 0, 50, 30}},
    {"stretch of an empty picture", 0, 0, 50, 30, kStretch, {0, 0, 50, 30}},
    {"stretch + proportional enlarges, square", 10, 10, 50, 30, kStretchProportional, {0, 0, 30, 30}},
    {"stretch + proportional enlarges, wide", 20, 10, 50, 30, kStretchProportional, {0, 0, 50, 25}},
    {"stretch + proportional, same size", 50, 30, 50, 30, kStretchProportional, {0, 0, 50, 30}},

    // Center: (cw - W) div 2, rounding towards zero.
    {"center, smaller", 100, 100, 105, 105, kCenter, {2, 2, 102, 102}},
    {"center, larger: negative shift", 600, 768, 553, 785, kCenter, {-23, 8, 577, 776}},
    {"center, -1 div 2 is 0", 101, 100, 100, 100, kCenter, {0, 0, 101, 100}},
    {"center after proportional scaling", 100, 200, 121, 185, kCenterProportional, {14, 0, 106, 185}},
    {"center with stretch", 100, 100, 89, 81, kCenterStretch, {0, 0, 89, 81}},
};

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, GivesTheDrawnRectangle)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(show(scene::drawnRect(c.w, c.h, c.cw, c.ch, c.flags)), show(c.expected)) << c.what;
}

// Named after the case, so that a failing row reads as what it checks.
std::string caseName(const testing::TestParamInfo<PlacementCase>& info)
{
    std::string name;
    // GoogleTest accepts only letters, digits and underscores here. The cast matters because
    // isalnum is undefined for negative char values.
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    // The index keeps names unique even if two descriptions become the same text; the first row
    // gives "walker__square__height_first_0". Inserting a row renumbers those after it.
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, testing::ValuesIn(kCases), caseName);

} // namespace

// The picture kept for a window system that asks for an area again: a
// present copies exactly its damage, clipped to the frame; a new size keeps
// what stays inside.
#include "platform/common/KeptPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::common::KeptPicture;
using scene::FrameBuffer;
using scene::Rect;

void fill(FrameBuffer& frame, scene::Pixel p)
{
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, p);
}

// Every pixel of the kept picture, row by row.
std::vector<scene::Pixel> pixels(const KeptPicture& kept)
{
    std::vector<scene::Pixel> all;
    for (int y = 0; y < kept.height(); ++y)
        all.insert(all.end(), kept.row(y), kept.row(y) + kept.width());
    return all;
}

TEST(KeptPicture, TakesExactlyTheDamageClippedToTheFrame)
{
    FrameBuffer frame(6, 4);
    fill(frame, 0x111111);
    KeptPicture kept;
    // The first present gives the picture the frame's size; what it does not
    // cover stays black.
    scene::Region first(Rect{0, 0, 2, 4});
    EXPECT_EQ(kept.take(frame, first), (std::vector<Rect>{{0, 0, 2, 4}}));
    ASSERT_EQ(kept.width(), 6);
    ASSERT_EQ(kept.height(), 4);
    EXPECT_EQ(kept.row(3)[1], 0x111111u);
    EXPECT_EQ(kept.row(3)[2], 0u);

    fill(frame, 0x222222);
    scene::Region damage;
    damage.add({4, 0, 9, 1});   // runs past the frame's right edge
    damage.add({1, 2, 3, 3});
    damage.add({-5, -5, -1, -1}); // wholly outside
    const std::vector<Rect> copied = kept.take(frame, damage);
    std::vector<Rect> expected;
    for (const Rect& r : damage.rects())
        if (const Rect clipped = r.intersected(frame.bounds()); !clipped.empty())
            expected.push_back(clipped);
    EXPECT_EQ(copied, expected);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool damaged = (y == 0 && x >= 4) || (y == 2 && x >= 1 && x < 3);
            const scene::Pixel before = x < 2 ? 0x111111u : 0u;
            EXPECT_EQ(kept.row(y)[x], damaged ? 0x222222u : before) << x << "," << y;
        }
}

TEST(KeptPicture, ANewSizeKeepsWhatStaysInside)
{
    FrameBuffer frame(3, 2);
    frame.setPixel(0, 0, 1);
    frame.setPixel(1, 0, 2);
    frame.setPixel(2, 0, 3);
    frame.setPixel(0, 1, 4);
    frame.setPixel(1, 1, 5);
    frame.setPixel(2, 1, 6);
    KeptPicture kept;
    kept.take(frame, scene::Region(frame.bounds()));
    kept.resize(2, 3, 9);
    EXPECT_EQ(pixels(kept), (std::vector<scene::Pixel>{1, 2, 4, 5, 9, 9}));
    kept.resize(4, 1, 7);
    EXPECT_EQ(pixels(kept), (std::vector<scene::Pixel>{1, 2, 7, 7}));
    // A frame of another size: the picture follows it before it copies.
    FrameBuffer wide(5, 1);
    fill(wide, 8);
    EXPECT_EQ(kept.take(wide, scene::Region(Rect{4, 0, 5, 1})), (std::vector<Rect>{{4, 0, 5, 1}}));
    EXPECT_EQ(pixels(kept), (std::vector<scene::Pixel>{1, 2, 7, 7, 8}));
    kept.fill(0xFFFFFFFF);
    EXPECT_EQ(pixels(kept), (std::vector<scene::Pixel>(5, 0xFFFFFFFF)));
    kept.resize(-1, 4);
    EXPECT_EQ(kept.width(), 0);
    EXPECT_TRUE(pixels(kept).empty());
}

} // namespace

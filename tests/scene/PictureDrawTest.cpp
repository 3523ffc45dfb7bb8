#include "Frames.h"

#include "scene/FrameBuffer.h"
#include "scene/Painter.h"
#include "scene/Picture.h"
#include "scene/PictureSampling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using scene::FrameBuffer;
using scene::Painter;
using scene::Picture;
using scene::Rect;
using scene::TColor;

using testing_support::kStandardColors;

// A colour that is in no colour table: what lies beneath the picture.
constexpr TColor kBeneath = 0x123456;

// A picture from rows of hex digits, each one pixel's index, top row first.
Picture pictureOf(const std::vector<std::string>& rows, std::vector<TColor> colors = kStandardColors)
{
    const int w = static_cast<int>(rows.at(0).size());
    std::vector<std::uint8_t> indices;
    for (const std::string& row : rows) {
        for (char c : row)
            indices.push_back(static_cast<std::uint8_t>(std::stoi(std::string(1, c), nullptr, 16)));
    }
    return Picture(w, static_cast<int>(rows.size()), std::move(colors), std::move(indices));
}

// The frame buffer as rows of characters: the standard entry's hex digit for
// each table colour, '.' for the colour beneath, '?' for anything else.
std::string grid(const FrameBuffer& fb)
{
    std::string out;
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) {
            TColor c = fb.color(x, y);
            auto it = std::find(kStandardColors.begin(), kStandardColors.end(), c);
            out += c == kBeneath ? '.' : it != kStandardColors.end() ? "0123456789ABCDEF"[it - kStandardColors.begin()] : '?';
        }
        out += '\n';
    }
    return out;
}

std::string lines(const std::vector<std::string>& rows)
{
    std::string out;
    for (const std::string& r : rows)
        out += r + '\n';
    return out;
}

// Draws `picture` into an 8 x 6 frame buffer with the painter's origin at
// (originX, originY), clipped to `clip` (in the buffer's coordinates).
std::string drawn(const Picture& picture, const Rect& rect, std::int64_t originX = 0, std::int64_t originY = 0,
    Rect clip = {0, 0, 8, 6})
{
    FrameBuffer fb(8, 6, kBeneath);
    Painter painter(fb);
    painter.addClip(clip);
    painter.translate(originX, originY);
    scene::drawPicture(painter, picture, rect);
    return grid(fb);
}

// A figure on white: a black ring around a white gap, one red pixel.
const std::vector<std::string> kRing = {
    "FFFFF",
    "F000F",
    "F0F9F",
    "F000F",
};

TEST(PictureDraw, UnscaledSeeThroughLeavesKeyPixelsAsTheyWere)
{
    Picture p = pictureOf(kRing);
    p.setTransparent(true);
    EXPECT_EQ(drawn(p, {0, 0, 5, 4}, 2, 1), lines({
                                                "........",
                                                "........",
                                                "...000..",
                                                "...0.9..",
                                                "...000..",
                                                "........",
                                            }));
}

TEST(PictureDraw, OpaqueDrawingDrawsEveryPixel)
{
    Picture p = pictureOf(kRing);
    EXPECT_EQ(drawn(p, {0, 0, 5, 4}, 2, 1), lines({
                                                "........",
                                                "..FFFFF.",
                                                "..F000F.",
                                                "..F0F9F.",
                                                "..F000F.",
                                                "........",
                                            }));
}

TEST(PictureDraw, KeyColourIsTheBottomLeftPixelsColour)
{
    // Bottom-left is red: red is see-through, white is drawn white.
    Picture p = pictureOf({
        "9F9",
        "F9C",
        "9FF",
    });
    p.setTransparent(true);
    EXPECT_EQ(p.keyColor(), scene::clRed);
    EXPECT_EQ(drawn(p, {0, 0, 3, 3}), lines({
                                          ".F......",
                                          "F.C.....",
                                          ".FF.....",
                                          "........",
                                          "........",
                                          "........",
                                      }));
}

TEST(PictureDraw, ScalesUpByNearestNeighbour)
{
    Picture p = pictureOf({
        "9C",
        "F0",
    });
    p.setTransparent(true);
    // 2 -> 5 columns: source column floor(x * 2 / 5) = 0 0 0 1 1;
    // 2 -> 3 rows: floor(y * 2 / 3) = 0 0 1.
    EXPECT_EQ(drawn(p, {1, 1, 6, 4}), lines({
                                          "........",
                                          ".999CC..",
                                          ".999CC..",
                                          "....00..",
                                          "........",
                                          "........",
                                      }));
}

TEST(PictureDraw, ScalesDownByNearestNeighbour)
{
    Picture p = pictureOf({
        "0123456",
        "789ABCD",
        "EF0FFF1",
        "FFFFFFF",
    });
    p.setTransparent(true);
    // 7 -> 3 columns: floor(x * 7 / 3) = 0 2 4; 4 -> 2 rows: 0 2.
    EXPECT_EQ(drawn(p, {0, 0, 3, 2}), lines({
                                          "024.....",
                                          "E0......",
                                          "........",
                                          "........",
                                          "........",
                                          "........",
                                      }));
}

TEST(PictureDraw, WhiteGapsEnclosedByTheFigureAreSeeThrough)
{
    // The white pixel at (1, 1) is enclosed by black; scaled to 8 x 6 it
    // still shows what lies beneath.
    Picture p = pictureOf({
        "000F",
        "0F0F",
        "000F",
        "FFFF",
    });
    p.setTransparent(true);
    EXPECT_EQ(drawn(p, {0, 0, 8, 6}), lines({
                                          "000000..",
                                          "000000..",
                                          "00..00..",
                                          "000000..",
                                          "000000..",
                                          "........",
                                      }));
}

TEST(PictureDraw, TouchesOnlyPixelsInsideTheClip)
{
    Picture p = pictureOf(kRing);
    // Opaque, so every pixel of the drawn rectangle would change.
    EXPECT_EQ(drawn(p, {0, 0, 5, 4}, 2, 1, {3, 2, 6, 4}), lines({
                                                               "........",
                                                               "........",
                                                               "...000..",
                                                               "...0F9..",
                                                               "........",
                                                               "........",
                                                           }));
}

TEST(PictureDraw, ClipsAgainstTheFrameBuffersEdges)
{
    Picture p = pictureOf(kRing);
    // Partly above and left of the buffer, and scaled: 5 x 4 into 10 x 8.
    EXPECT_EQ(drawn(p, {0, 0, 10, 8}, -5, -3, {-100, -100, 100, 100}), lines({
                                                                          "000FF...",
                                                                          "F99FF...",
                                                                          "F99FF...",
                                                                          "000FF...",
                                                                          "000FF...",
                                                                          "........",
                                                                      }));
}

TEST(PictureDraw, LargePictureOutsideTheClipChangesNothingElse)
{
    // 600 x 768, mostly outside a 3 x 2 clip.
    std::vector<std::uint8_t> indices(600 * 768, 15);
    for (int y = 0; y < 768; ++y)
        indices[static_cast<std::size_t>(y) * 600 + 300] = 9;
    Picture p(600, 768, kStandardColors, std::move(indices));
    p.setTransparent(true);
    EXPECT_EQ(drawn(p, {0, 0, 600, 768}, -298, -400, {1, 1, 4, 3}), lines({
                                                                        "........",
                                                                        "..9.....",
                                                                        "..9.....",
                                                                        "........",
                                                                        "........",
                                                                        "........",
                                                                    }));
}

TEST(PictureDraw, EmptyPictureOrRectangleDrawsNothing)
{
    const std::string untouched = lines(std::vector<std::string>(6, "........"));
    Picture p = pictureOf({"9"});
    EXPECT_EQ(drawn(p, {3, 3, 3, 5}), untouched);
    EXPECT_EQ(drawn(p, {3, 3, 5, 3}), untouched);
    EXPECT_EQ(drawn(p, {5, 5, 3, 3}), untouched);
    EXPECT_EQ(drawn(Picture{}, {0, 0, 8, 6}), untouched);
}

TEST(PictureDraw, ScaledSeeThroughShowsOnlyTableColoursOrWhatWasBeneath)
{
    // Every pixel drawn must be its own sample's colour or left alone: a
    // pixel never takes a neighbour's colour or a mix.
    std::vector<std::string> rows;
    for (int y = 0; y < 7; ++y) {
        std::string row;
        for (int x = 0; x < 9; ++x)
            row += "0123456789ABCDEF"[(x * 5 + y * 3) % 16];
        rows.push_back(row);
    }
    Picture p = pictureOf(rows);
    p.setTransparent(true);
    const TColor key = p.keyColor();
    for (Rect r : {Rect{0, 0, 8, 6}, Rect{0, 0, 5, 4}, Rect{1, 0, 4, 6}, Rect{0, 0, 19, 13}}) {
        FrameBuffer fb(8, 6, kBeneath);
        Painter painter(fb);
        scene::drawPicture(painter, p, r);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                TColor expected = kBeneath;
                if (r.contains(x, y)) {
                    int sx = static_cast<int>((x - r.left) * 9 / r.width());
                    int sy = static_cast<int>((y - r.top) * 7 / r.height());
                    TColor sample = p.color(sx, sy);
                    expected = sample == key ? kBeneath : sample;
                }
                EXPECT_EQ(fb.color(x, y), expected) << x << ", " << y << " in " << r.width() << " x " << r.height();
            }
        }
    }
}

TEST(PictureDraw, IndicesBeyondTheColourTableAreBlack)
{
    // Two entries only; index 9 has none.
    Picture p = pictureOf({"091", "111"}, {scene::clYellow, scene::clWhite});
    p.setTransparent(true);
    EXPECT_EQ(p.keyColor(), scene::clWhite);
    EXPECT_EQ(drawn(p, {0, 0, 3, 2}).substr(0, 3), "B0.");

    // And when such an index is the bottom-left pixel, black is the key.
    Picture q = pictureOf({"001", "910"}, {scene::clYellow, scene::clWhite});
    q.setTransparent(true);
    EXPECT_EQ(q.keyColor(), scene::clBlack);
    const std::string out = drawn(q, {0, 0, 3, 2});
    EXPECT_EQ(out.substr(0, 3), "BBF");
    EXPECT_EQ(out.substr(9, 3), ".FB");
}

// One picture drawn again and again: what it keeps from one drawing to the
// next follows the see-through flag and the drawn size.
TEST(PictureDraw, RedrawingFollowsTheSeeThroughFlagAndTheSize)
{
    const std::string opaque = lines({"FFFFF...", "F000F...", "F0F9F...", "F000F...", "........", "........"});
    const std::string seeThrough = lines({"........", ".000....", ".0.9....", ".000....", "........", "........"});
    // Twice the size, clipped by the 8 x 6 buffer.
    const std::string opaqueDouble = lines({"FFFFFFFF", "FFFFFFFF", "FF000000", "FF000000", "FF00FF99", "FF00FF99"});
    const std::string seeThroughDouble
        = lines({"........", "........", "..000000", "..000000", "..00..99", "..00..99"});

    Picture p = pictureOf(kRing);
    EXPECT_EQ(drawn(p, {0, 0, 5, 4}), opaque);
    p.setTransparent(true);
    EXPECT_EQ(drawn(p, {0, 0, 5, 4}), seeThrough);
    EXPECT_EQ(drawn(p, {0, 0, 10, 8}), seeThroughDouble);
    EXPECT_EQ(drawn(p, {0, 0, 5, 4}), seeThrough);
    p.setTransparent(false);
    EXPECT_EQ(drawn(p, {0, 0, 10, 8}), opaqueDouble);
    EXPECT_EQ(drawn(p, {0, 0, 10, 8}), opaqueDouble);
    p.setTransparent(true);
    EXPECT_EQ(drawn(p, {0, 0, 10, 8}), seeThroughDouble);
}

} // namespace

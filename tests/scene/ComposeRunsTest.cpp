// The painter's run-based drawing against plain per-pixel drawing written
// here: pictures (scaled, see-through, clipped), figures and glyph masks,
// placed partly outside the buffer and cut by clips on every side.
#include "Frames.h"

#include "scene/FrameBuffer.h"
#include "scene/Painter.h"
#include "scene/Picture.h"
#include "scene/PictureSampling.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace scene;
using testing_support::sameFrame;

namespace {

constexpr int kBufferW = 12;
constexpr int kBufferH = 10;
constexpr TColor kBeneath = 0x123456;

// Clips in buffer coordinates: none, then one cutting each side, then one
// cutting all four, then a single pixel.
const std::vector<Rect> kClips = {
    {0, 0, kBufferW, kBufferH},
    {3, 0, kBufferW, kBufferH},
    {0, 0, 8, kBufferH},
    {0, 2, kBufferW, kBufferH},
    {0, 0, kBufferW, 7},
    {2, 3, 9, 8},
    {5, 4, 6, 5},
};

// Origins, some of which put the drawing partly above or left of the buffer.
const std::vector<std::pair<int, int>> kOrigins = {{0, 0}, {-3, -2}, {4, 3}, {-1, 5}, {9, -4}};

// Draws with `draw` through a painter clipped and moved as in every case of
// kClips and kOrigins, and expects what `reference` plots for the same case.
// Returns false at the first case that differs, which the caller names.
bool sameUnderEveryClipAndOrigin(const std::string& name, const std::function<void(Painter&)>& draw,
    const std::function<void(FrameBuffer&, const Rect& clip, int ox, int oy)>& reference, std::string* where)
{
    for (const Rect& clip : kClips) {
        for (auto [ox, oy] : kOrigins) {
            FrameBuffer actual(kBufferW, kBufferH, kBeneath);
            Painter painter(actual);
            painter.addClip(clip);
            painter.translate(ox, oy);
            draw(painter);

            FrameBuffer expected(kBufferW, kBufferH, kBeneath);
            reference(expected, clip, ox, oy);
            if (!sameFrame(actual, expected, name)) {
                *where = "origin " + std::to_string(ox) + "," + std::to_string(oy);
                return false;
            }
        }
    }
    return true;
}

// Sets a buffer pixel from drawing coordinates when it lies in the clip.
void plot(FrameBuffer& fb, const Rect& clip, std::int64_t x, std::int64_t y, TColor c)
{
    if (clip.contains(x, y))
        fb.setPixel(static_cast<int>(x), static_cast<int>(y), toPixel(c));
}

// A picture whose indices follow a pattern with runs of white (index 15,
// the key) of several lengths, and white at the bottom-left.
Picture patterned(int w, int h)
{
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            indices.push_back((x * 3 + y * 5) % 7 < 3 ? 15 : static_cast<std::uint8_t>((x + 2 * y) % 15));
    }
    indices[static_cast<std::size_t>(h - 1) * w] = 15;
    return Picture(w, h, testing_support::kStandardColors, std::move(indices));
}

// Nearest neighbour, one target pixel at a time.
void referencePicture(FrameBuffer& fb, const Rect& clip, const Picture& p, const Rect& drawn)
{
    // Only pixels in the clip can change, which keeps a huge rectangle cheap here.
    const Rect visible = drawn.intersected(clip);
    for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
        for (std::int64_t x = visible.left; x < visible.right; ++x) {
            const int sx = static_cast<int>((x - drawn.left) * p.width() / drawn.width());
            const int sy = static_cast<int>((y - drawn.top) * p.height() / drawn.height());
            const TColor sample = p.color(sx, sy);
            if (!p.transparent() || sample != p.keyColor())
                plot(fb, clip, x, y, sample);
        }
    }
}

TEST(ComposeRuns, PicturesMatchPerPixelSampling)
{
    struct Case {
        int w, h; // the picture
        Rect drawn; // in local coordinates
    };
    const std::vector<Case> cases = {
        {5, 3, {0, 0, 5, 3}}, // own size
        {5, 3, {1, 1, 12, 8}}, // enlarged, odd factors
        {7, 5, {0, 0, 3, 2}}, // reduced
        {3, 7, {2, 0, 9, 5}}, // wider, shorter
        {1, 1, {0, 0, 4, 3}}, // one pixel: key colour, so nothing shows when see-through
        {4, 4, {-2, -1, 3, 6}}, // drawn rectangle starts left of and above its origin
        // Too large to keep as runs: only the visible part is worked out.
        {6, 4, {-3'000'000, -2, 1'000, 9}},
    };
    for (const Case& c : cases) {
        for (bool seeThrough : {false, true}) {
            Picture p = patterned(c.w, c.h);
            p.setTransparent(seeThrough);
            std::string where;
            EXPECT_TRUE(sameUnderEveryClipAndOrigin(
                "compose-picture", [&](Painter& painter) { drawPicture(painter, p, c.drawn); },
                [&](FrameBuffer& expected, const Rect& clip, int ox, int oy) {
                    referencePicture(expected, clip, p, c.drawn.translated(ox, oy));
                },
                &where))
                << c.w << "x" << c.h << " into " << c.drawn.width() << "x" << c.drawn.height()
                << (seeThrough ? " see-through" : " opaque") << ", " << where;
        }
    }
}

TEST(ComposeRuns, PictureRunsFollowSizeAndSeeThroughFlag)
{
    // The kept runs are made for one size and flag; drawing at another size
    // or after the flag changes must not reuse them.
    Picture p = patterned(5, 4);
    const Rect clip{0, 0, kBufferW, kBufferH};
    for (const Rect& drawn : {Rect{0, 0, 5, 4}, Rect{0, 0, 11, 9}, Rect{0, 0, 5, 4}}) {
        for (bool seeThrough : {true, false, true}) {
            p.setTransparent(seeThrough);
            FrameBuffer actual(kBufferW, kBufferH, kBeneath);
            Painter painter(actual);
            drawPicture(painter, p, drawn);
            FrameBuffer expected(kBufferW, kBufferH, kBeneath);
            referencePicture(expected, clip, p, drawn);
            ASSERT_TRUE(sameFrame(actual, expected, "compose-picture-runs")) << drawn.width() << "x" << drawn.height();
        }
    }
}

// The pixel centre of (x, y) inside the ellipse inscribed in w x h.
bool insideEllipse(std::int64_t w, std::int64_t h, std::int64_t x, std::int64_t y)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    const std::int64_t dx = 2 * x + 1 - w;
    const std::int64_t dy = 2 * y + 1 - h;
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

// A one-pixel pen: figure pixels with a 4-neighbour outside are the outline.
void referenceEllipse(FrameBuffer& fb, const Rect& clip, const Rect& figure, TColor pen, TColor brush)
{
    const std::int64_t w = figure.width();
    const std::int64_t h = figure.height();
    for (std::int64_t y = 0; y < h; ++y) {
        for (std::int64_t x = 0; x < w; ++x) {
            if (!insideEllipse(w, h, x, y))
                continue;
            const bool edge = !insideEllipse(w, h, x - 1, y) || !insideEllipse(w, h, x + 1, y)
                || !insideEllipse(w, h, x, y - 1) || !insideEllipse(w, h, x, y + 1);
            plot(fb, clip, figure.left + x, figure.top + y, edge ? pen : brush);
        }
    }
}

TEST(ComposeRuns, EllipsesMatchThePixelCentreTest)
{
    const std::vector<Rect> figures = {
        {0, 0, 1, 1}, {0, 0, 2, 2}, {1, 1, 4, 4}, {0, 0, 3, 3}, {0, 0, 9, 9}, {0, 0, 10, 10},
        {-2, 1, 9, 5}, {0, 0, 2, 7}, {0, 0, 12, 1}, {0, 0, 11, 8},
        // Large and flat ones, where each row's span starts from an estimate.
        {0, 0, 301, 187}, {-40, -30, 536, 403}, {0, 0, 1001, 3}, {0, 0, 3, 777},
    };
    for (const Rect& figure : figures) {
        std::string where;
        EXPECT_TRUE(sameUnderEveryClipAndOrigin(
            "compose-ellipse",
            [&](Painter& painter) { painter.drawFigure(FigureKind::Ellipse, figure, 0, 0, clBlack, 1, clWhite); },
            [&](FrameBuffer& expected, const Rect& clip, int ox, int oy) {
                referenceEllipse(expected, clip, figure.translated(ox, oy), clBlack, clWhite);
            },
            &where))
            << figure.width() << "x" << figure.height() << ", " << where;
    }
}

TEST(ComposeRuns, RectanglesMatchPerPixelOutline)
{
    for (const Rect& figure : {Rect{0, 0, 1, 1}, Rect{0, 0, 2, 2}, Rect{-1, -1, 5, 3}, Rect{2, 1, 11, 9}}) {
        std::string where;
        EXPECT_TRUE(sameUnderEveryClipAndOrigin(
            "compose-rectangle",
            [&](Painter& painter) { painter.drawFigure(FigureKind::Rectangle, figure, 0, 0, clBlack, 1, clWhite); },
            [&](FrameBuffer& expected, const Rect& clip, int ox, int oy) {
                const Rect r = figure.translated(ox, oy);
                for (std::int64_t y = r.top; y < r.bottom; ++y) {
                    for (std::int64_t x = r.left; x < r.right; ++x) {
                        const bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
                        plot(expected, clip, x, y, edge ? clBlack : clWhite);
                    }
                }
            },
            &where))
            << figure.width() << "x" << figure.height() << ", " << where;
    }
}

TEST(ComposeRuns, GlyphMaskRunsMatchPerPixelMask)
{
    // Runs at both edges of a row, single pixels, empty rows and a full row.
    const int w = 9;
    const int h = 6;
    const std::vector<std::string> rows = {
        "#..##..##",
        ".........",
        "#########",
        ".#.#.#.#.",
        "##.....##",
        "....#....",
    };
    std::vector<std::uint8_t> mask;
    for (const std::string& row : rows) {
        for (char c : row)
            mask.push_back(c == '#' ? 0xFF : 0);
    }
    const RowRuns runs = RowRuns::fromMask(w, h, mask.data(), w);
    std::string where;
    EXPECT_TRUE(sameUnderEveryClipAndOrigin(
        "compose-glyph", [&](Painter& painter) { painter.fillRuns(1, -1, runs, clTeal); },
        [&](FrameBuffer& expected, const Rect& clip, int ox, int oy) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (mask[static_cast<std::size_t>(y) * w + x])
                        plot(expected, clip, ox + 1 + x, oy - 1 + y, clTeal);
                }
            }
        },
        &where))
        << where;
}

} // namespace

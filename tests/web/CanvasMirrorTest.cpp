// What the page's canvas holds: a present notes only the pixels that differ
// from it, and the areas to put come out merged where that costs nothing.
#include "platform/web/CanvasMirror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using platform::CanvasMirror;
using scene::FrameBuffer;
using scene::Rect;

constexpr scene::Pixel kRed = 0x00FF0000;
constexpr scene::Pixel kGreen = 0x0000FF00;
constexpr scene::Pixel kBlue = 0x000000FF;

// The canvas's bytes of one pixel, as putImageData reads them.
std::vector<std::uint8_t> canvasBytes(const CanvasMirror& mirror, int x, int y)
{
    const std::uint8_t* p = mirror.rgba() + (static_cast<std::size_t>(y) * mirror.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void fill(FrameBuffer& frame, const Rect& r, scene::Pixel p)
{
    for (std::int64_t y = r.top; y < r.bottom; ++y)
        for (std::int64_t x = r.left; x < r.right; ++x)
            frame.setPixel(static_cast<int>(x), static_cast<int>(y), p);
}

// A 40 x 30 canvas that has been put once with the frame, all blue.
struct Shown {
    FrameBuffer frame{40, 30};
    CanvasMirror mirror;
    Shown()
    {
        fill(frame, frame.bounds(), kBlue);
        mirror.resize(40, 30);
        const Rect all = frame.bounds();
        mirror.update(frame, {&all, 1});
        mirror.takeChanged();
    }
};

TEST(CanvasMirror, KeepsEachPixelInTheCanvasByteOrder)
{
    FrameBuffer frame(3, 1);
    frame.setPixel(0, 0, 0x00123456);
    frame.setPixel(1, 0, kRed);
    frame.setPixel(2, 0, 0x00000000);
    CanvasMirror mirror;
    mirror.resize(3, 1);
    const Rect all = frame.bounds();
    mirror.update(frame, {&all, 1});
    EXPECT_EQ(canvasBytes(mirror, 0, 0), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF}));
    EXPECT_EQ(canvasBytes(mirror, 1, 0), (std::vector<std::uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    // Black is a pixel like any other: put, and opaque.
    EXPECT_EQ(canvasBytes(mirror, 2, 0), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(mirror.takeChanged(), std::vector<Rect>{all});
}

TEST(CanvasMirror, PutsOnlyTheBoxOfThePixelsThatChanged)
{
    struct Case {
        const char* name;
        std::vector<Rect> painted;   // filled red in the frame
        std::vector<Rect> presented; // the redraw's rectangles
        std::vector<Rect> put;       // what the canvas is to get
    };
    const Case cases[] = {
        {"a redraw that changes nothing puts nothing", {}, {{0, 0, 40, 30}}, {}},
        {"one pixel in a large rectangle", {{7, 9, 8, 10}}, {{0, 0, 40, 30}}, {{7, 9, 8, 10}}},
        {"two pixels: their box", {{3, 4, 4, 5}, {10, 2, 11, 3}}, {{0, 0, 20, 20}}, {{3, 2, 11, 5}}},
        {"changes outside the rectangles are not looked at", {{30, 20, 35, 25}}, {{0, 0, 20, 20}}, {}},
        {"rectangles beyond the canvas are clipped", {{38, 28, 40, 30}}, {{30, 20, 90, 90}}, {{38, 28, 40, 30}}},
        {"apart: two puts", {{0, 0, 2, 2}, {30, 20, 32, 22}}, {{0, 0, 2, 2}, {30, 20, 32, 22}},
            {{0, 0, 2, 2}, {30, 20, 32, 22}}},
        {"a figure's old and new box side by side: one put", {{10, 10, 14, 20}, {14, 10, 18, 20}},
            {{10, 10, 14, 20}, {14, 10, 18, 20}}, {{10, 10, 18, 20}}},
        {"overlapping boxes whose union is their area: one put", {{10, 10, 16, 20}, {12, 10, 18, 20}},
            {{10, 10, 16, 20}, {12, 10, 18, 20}}, {{10, 10, 18, 20}}},
        {"diagonal boxes would put more together: two puts", {{0, 0, 4, 4}, {3, 3, 7, 7}},
            {{0, 0, 4, 4}, {3, 3, 7, 7}}, {{0, 0, 4, 4}, {3, 3, 7, 7}}},
        {"a box within a later one: one put", {{5, 5, 15, 15}}, {{8, 8, 9, 9}, {5, 5, 15, 15}}, {{5, 5, 15, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        for (const Rect& r : c.painted)
            fill(s.frame, r, kRed);
        for (const Rect& r : c.presented)
            s.mirror.update(s.frame, {&r, 1});
        EXPECT_EQ(s.mirror.hasChanges(), !c.put.empty());
        EXPECT_EQ(s.mirror.takeChanged(), c.put);
        EXPECT_FALSE(s.mirror.hasChanges()) << "taken once";
    }
}

TEST(CanvasMirror, ThreeBoxesInARowMergeOnceTheMiddleOneComes)
{
    Shown s;
    const Rect left{0, 0, 4, 5}, right{8, 0, 12, 5}, middle{4, 0, 8, 5};
    for (const Rect& r : {left, right, middle}) {
        fill(s.frame, r, kGreen);
        s.mirror.update(s.frame, {&r, 1});
    }
    EXPECT_EQ(s.mirror.takeChanged(), (std::vector<Rect>{Rect{0, 0, 12, 5}}));
}

TEST(CanvasMirror, APixelChangedAndChangedBackWithinAPassIsStillPut)
{
    // The canvas has not had the first change yet, but the mirror has: the
    // box stays noted, and what is put is the last state, which the canvas
    // holds already; one redundant put, never a missed one.
    Shown s;
    const Rect r{5, 5, 6, 6};
    fill(s.frame, r, kRed);
    s.mirror.update(s.frame, {&r, 1});
    fill(s.frame, r, kBlue);
    s.mirror.update(s.frame, {&r, 1});
    EXPECT_EQ(s.mirror.takeChanged(), std::vector<Rect>{r});
    EXPECT_EQ(canvasBytes(s.mirror, 5, 5), (std::vector<std::uint8_t>{0, 0, 0xFF, 0xFF}));
}

TEST(CanvasMirror, AForgottenOrNewCanvasIsPutWhole)
{
    Shown s;
    s.mirror.forget();
    const Rect all = s.frame.bounds();
    s.mirror.update(s.frame, {&all, 1});
    EXPECT_EQ(s.mirror.takeChanged(), std::vector<Rect>{all});

    s.mirror.resize(20, 10);
    s.mirror.update(s.frame, {&all, 1});
    EXPECT_EQ(s.mirror.takeChanged(), (std::vector<Rect>{Rect{0, 0, 20, 10}})) << "clipped to the new canvas";
}

TEST(CanvasMirror, AfterAnyUpdatesTheMirrorIsTheFrame)
{
    // Every byte the page reads is the frame's, whatever was put before.
    Shown s;
    const Rect a{2, 3, 17, 11}, b{15, 9, 40, 30}, c{0, 0, 40, 2};
    fill(s.frame, a, kRed);
    fill(s.frame, b, 0x00808000);
    fill(s.frame, c, kGreen);
    const Rect all = s.frame.bounds();
    s.mirror.update(s.frame, {&all, 1});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const scene::Pixel p = s.frame.pixel(x, y);
            ASSERT_EQ(canvasBytes(s.mirror, x, y),
                (std::vector<std::uint8_t>{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                    static_cast<std::uint8_t>(p), 0xFF}))
                << x << "," << y;
        }
}

} // namespace

// What the page's canvas holds: a present puts only the pixels of its damage
// that differ from it, one box per rectangle of the damage.
#include "Story.h"
#include "platform/web/CanvasMirror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

using platform::web::CanvasMirror;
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
        mirror.update(frame, scene::Region(frame.bounds()));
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
    const scene::Region put = mirror.update(frame, scene::Region(all));
    EXPECT_EQ(canvasBytes(mirror, 0, 0), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0xFF}));
    EXPECT_EQ(canvasBytes(mirror, 1, 0), (std::vector<std::uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    // Black is a pixel like any other: put, and opaque.
    EXPECT_EQ(canvasBytes(mirror, 2, 0), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(put.rects(), std::vector<Rect>{all});
}

TEST(CanvasMirror, PutsOnlyTheBoxOfThePixelsThatChanged)
{
    struct Case {
        const char* name;
        std::vector<Rect> painted;   // filled red in the frame
        std::vector<Rect> presented; // the pass's damage, rectangle by rectangle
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
        {"a figure's old and new box side by side: two puts, no pixel twice", {{10, 10, 14, 20}, {14, 10, 18, 20}},
            {{10, 10, 14, 20}, {14, 10, 18, 20}}, {{10, 10, 14, 20}, {14, 10, 18, 20}}},
        {"overlapping boxes: the damage is their box, and one put", {{10, 10, 16, 20}, {12, 10, 18, 20}},
            {{10, 10, 16, 20}, {12, 10, 18, 20}}, {{10, 10, 18, 20}}},
        {"diagonal boxes that overlap: one put of their box", {{0, 0, 4, 4}, {3, 3, 7, 7}},
            {{0, 0, 4, 4}, {3, 3, 7, 7}}, {{0, 0, 7, 7}}},
        {"changed pixels in one rectangle of a wider damage: only their box", {{2, 2, 3, 3}},
            {{0, 0, 10, 10}, {20, 20, 30, 30}}, {{2, 2, 3, 3}}},
        {"a box within a later one: one put", {{5, 5, 15, 15}}, {{8, 8, 9, 9}, {5, 5, 15, 15}}, {{5, 5, 15, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        for (const Rect& r : c.painted)
            fill(s.frame, r, kRed);
        scene::Region damage;
        for (const Rect& r : c.presented)
            damage.add(r);
        EXPECT_EQ(s.mirror.update(s.frame, damage).rects(), c.put);
        EXPECT_TRUE(s.mirror.update(s.frame, damage).empty()) << "put once: the canvas holds it now";
    }
}

TEST(CanvasMirror, FindsTheChangedColumnsAtEveryPlaceInARow)
{
    // The search goes two pixels at a time: a change at any column, odd or
    // even, alone or beside another, in damage of odd or even width and
    // start, is found exactly, and everything else stays.
    for (int left : {0, 1, 2, 3})
        for (int right : {36, 37, 39, 40})
            for (int x = left; x < right; ++x)
                for (int width : {1, 2, 3}) {
                    SCOPED_TRACE(::testing::Message() << left << ".." << right << " at " << x << " width " << width);
                    Shown s;
                    const Rect changed{x, 7, std::min(x + width, right), 8};
                    fill(s.frame, changed, kRed);
                    const Rect damage{left, 0, right, 30};
                    ASSERT_EQ(s.mirror.update(s.frame, scene::Region(damage)).rects(), std::vector<Rect>{changed});
                    for (int at = 0; at < 40; ++at) {
                        const bool red = at >= changed.left && at < changed.right;
                        ASSERT_EQ(canvasBytes(s.mirror, at, 7),
                            (std::vector<std::uint8_t>{red ? std::uint8_t{0xFF} : std::uint8_t{0}, 0,
                                red ? std::uint8_t{0} : std::uint8_t{0xFF}, 0xFF}))
                            << "column " << at;
                    }
                }
}

TEST(CanvasMirror, EachPresentPutsWhatChangedSinceThePreviousOne)
{
    // The mirror holds what the canvas got: a present compares with the
    // last one, whatever the frame went through in between.
    Shown s;
    const Rect r{5, 5, 6, 6};
    fill(s.frame, r, kRed);
    EXPECT_EQ(s.mirror.update(s.frame, scene::Region(r)).rects(), std::vector<Rect>{r});
    fill(s.frame, r, kGreen);
    fill(s.frame, r, kRed);
    EXPECT_TRUE(s.mirror.update(s.frame, scene::Region(r)).empty()) << "changed and changed back: nothing to put";
    fill(s.frame, r, kBlue);
    EXPECT_EQ(s.mirror.update(s.frame, scene::Region(r)).rects(), std::vector<Rect>{r});
    EXPECT_EQ(canvasBytes(s.mirror, 5, 5), (std::vector<std::uint8_t>{0, 0, 0xFF, 0xFF}));
}

TEST(CanvasMirror, AForgottenOrNewCanvasIsPutWhole)
{
    Shown s;
    s.mirror.forget();
    const scene::Region all(s.frame.bounds());
    EXPECT_EQ(s.mirror.update(s.frame, all).rects(), std::vector<Rect>{s.frame.bounds()});

    s.mirror.resize(20, 10);
    EXPECT_EQ(s.mirror.update(s.frame, all).rects(), (std::vector<Rect>{Rect{0, 0, 20, 10}}))
        << "clipped to the new canvas";
}

TEST(CanvasMirror, AfterAnyUpdatesTheMirrorIsTheFrame)
{
    // Every byte the page reads is the frame's, whatever was put before.
    Shown s;
    const Rect a{2, 3, 17, 11}, b{15, 9, 40, 30}, c{0, 0, 40, 2};
    fill(s.frame, a, kRed);
    fill(s.frame, b, 0x00808000);
    fill(s.frame, c, kGreen);
    s.mirror.update(s.frame, scene::Region(s.frame.bounds()));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const scene::Pixel p = s.frame.pixel(x, y);
            ASSERT_EQ(canvasBytes(s.mirror, x, y),
                (std::vector<std::uint8_t>{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                    static_cast<std::uint8_t>(p), 0xFF}))
                << x << "," << y;
        }
}

// Whether the canvas holds the frame, byte for byte.
::testing::AssertionResult holdsTheFrame(const CanvasMirror& mirror, const FrameBuffer& frame)
{
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const scene::Pixel p = frame.pixel(x, y);
            const std::vector<std::uint8_t> expected{static_cast<std::uint8_t>(p >> 16),
                static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p), 0xFF};
            if (canvasBytes(mirror, x, y) != expected)
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

TEST(CanvasMirror, HoldsTheStoryAfterEveryPass)
{
    // The story as the page plays it: each pass's present gives the mirror
    // the damage the loop composed, with the rows of it that can have
    // changed, which is all the canvas gets.
    testing_support::Story story;
    CanvasMirror mirror;
    mirror.resize(story.frame.width(), story.frame.height());
    mirror.update(story.frame, scene::Region(story.frame.bounds()));
    int passes = 0;
    int narrowed = 0;
    std::optional<double> wrongAt;
    double now = 0;
    story.backend.presentTo([&](const scene::FrameBuffer& frame, const scene::Region& damage) {
        mirror.update(frame, damage);
        ++passes;
        narrowed += damage.hasRows();
        if (!wrongAt && !holdsTheFrame(mirror, frame))
            wrongAt = now;
    });
    for (now = 0; now <= 34500; now += 10)
        story.runUntil(now);
    EXPECT_FALSE(wrongAt) << "first wrong after the pass at " << *wrongAt << " ms";
    EXPECT_GT(passes, 400);
    // The aeroplane's steps come with rows: the mirror looked at only those.
    EXPECT_GT(narrowed, 100);
}

} // namespace

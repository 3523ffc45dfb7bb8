// Nearest-neighbour enlargement (--scale): the enlarged picture is each
// pixel as a block, wherever a recorder or writer takes it from; and the
// video's frames at a constant rate are the pictures of their moments.
#include "Frames.h"
#include "GifFiles.h"

#include "tools/image/Enlarge.h"
#include "tools/replay/VideoRecorder.h"

#include <gtest/gtest.h>

#include <vector>

using scene::FrameBuffer;
using scene::Pixel;
using scene::Rect;
using testing_support::enlargedPixelByPixel;
using testing_support::paint;
using testing_support::sameFrame;

namespace {

// Every pixel different, and neither side a multiple of the other, so that a
// wrong stride, offset or row shows as a wrong colour.
FrameBuffer numbered(int width, int height)
{
    FrameBuffer f(width, height);
    // The row goes into the red byte and the column into the green, both counted from 1: pixel (4,
    // 2) becomes 0x030517. This stays unique up to 255 rows and columns.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.setPixel(x, y, static_cast<Pixel>(0x010000 * (y + 1) + 0x000100 * (x + 1) + 0x17));
    return f;
}

TEST(Enlarge, EveryPixelBecomesABlockOfItsOwnColour)
{
    const FrameBuffer from = numbered(5, 3);
    // Factor 1 is included: it must give a plain copy.
    for (int factor = 1; factor <= image::maxEnlargement; ++factor) {
        // Filled with fuchsia first, so a pixel that was never written shows; numbered() cannot
        // produce that colour, since its blue byte is always 0x17.
        FrameBuffer to(5 * factor, 3 * factor, scene::clFuchsia);
        image::enlargeInto(from, from.bounds(), factor, to);
        EXPECT_TRUE(sameFrame(to, enlargedPixelByPixel(from, factor), "enlarge-" + std::to_string(factor)))
            << "factor " << factor;
    }
}

TEST(Enlarge, ARowIsEachPixelRepeated)
{
    struct Case {
        std::vector<Pixel> from;
        int factor;
        std::vector<Pixel> to;
    };
    const std::vector<Case> cases{
        {{1, 2, 3}, 1, {1, 2, 3}},
        {{1, 2, 3}, 2, {1, 1, 2, 2, 3, 3}},
        {{7}, 4, {7, 7, 7, 7}},
        {{4, 5}, 3, {4, 4, 4, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        std::vector<Pixel> to(c.to.size() + 1, 99); // one beyond: untouched
        image::enlargeRow(c.from.data(), static_cast<int>(c.from.size()), c.factor, to.data());
        EXPECT_EQ(std::vector<Pixel>(to.begin(), to.end() - 1), c.to) << "factor " << c.factor;
        EXPECT_EQ(to.back(), 99u) << "factor " << c.factor << " wrote past its row";
    }
}

TEST(Enlarge, APartIsBroughtUpToDateExactlyWhereItCovers)
{
    struct Case {
        Rect box;
        int factor;
    };
    const std::vector<Case> cases{
        {{1, 1, 3, 2}, 2},
        {{0, 0, 1, 1}, 3},
        {{4, 2, 5, 3}, 3},  // the last pixel
        {{2, 0, 7, 9}, 2},  // reaching beyond the frame: cut to it
        {{3, 1, 3, 2}, 2},  // empty
    };
    const FrameBuffer from = numbered(5, 3);
    for (const Case& c : cases) {
        FrameBuffer to(5 * c.factor, 3 * c.factor, scene::clFuchsia);
        image::enlargeInto(from, c.box, c.factor, to);
        // The box is cut in source pixels before it is scaled. For {2, 0, 7, 9} in the 5x3 frame
        // the cut gives {2, 0, 5, 3}, and factor 2 makes it {4, 0, 10, 6}.
        const Rect inside = image::enlarged(c.box.intersected(from.bounds()), c.factor);
        // Starts from the whole enlarged picture and paints fuchsia back over what lies outside
        // the box, so a write beyond the box fails as surely as a missing one inside. For the
        // empty box the target must stay all fuchsia.
        FrameBuffer expected = enlargedPixelByPixel(from, c.factor);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (!inside.contains(x, y))
                    expected.setPixel(x, y, scene::toPixel(scene::clFuchsia));
        EXPECT_TRUE(sameFrame(to, expected, "enlarge-part"))
            << c.box.left << "," << c.box.top << " " << c.box.right << "," << c.box.bottom << " ×" << c.factor;
    }
}

// --- What recorders see ------------------------------------------------------

app::Time ms(double t)
{
    // Times count nanoseconds: 100 ms becomes 100'000'000.
    return static_cast<app::Time>(t * 1e6);
}

// The canvas after the first `count` frames.
FrameBuffer composed(const testing_support::Animation& animation, std::size_t count)
{
    FrameBuffer canvas(animation.width, animation.height);
    // Frames are laid over one another, so pixels outside a later frame's rectangle keep what
    // earlier frames put there.
    for (std::size_t i = 0; i < count; ++i) {
        const image::GifFrame& f = animation.frames[i];
        // The right and bottom edges are exclusive, and the pixels are stored row by row for the
        // rectangle alone: in {4, 0, 7, 3} the canvas pixel (5, 1) is at index 1 * 3 + 1 = 4.
        for (auto y = f.rect.top; y < f.rect.bottom; ++y)
            for (auto x = f.rect.left; x < f.rect.right; ++x)
                canvas.setPixel(int(x), int(y), f.pixels[std::size_t((y - f.rect.top) * f.rect.width() + (x - f.rect.left))]);
    }
    return canvas;
}

TEST(EnlargedCapture, EachMomentIsThePictureOfThatMomentEnlargedAndItsBoxWithIt)
{
    struct Tick {
        double at;
        Rect box;
        Pixel colour;
    };
    const std::vector<Tick> ticks{
        {100, {1, 1, 3, 2}, 0xFF0000},
        {200, {4, 0, 7, 3}, 0x00FF00},
        {200, {0, 4, 1, 5}, 0x0000FF}, // the same moment: one frame
        {350, {6, 4, 7, 5}, 0xFFFF00}, // the last pixel
    };
    for (int scale : {1, 2, 3}) {
        FrameBuffer frame = numbered(7, 5);
        // Begins with the untouched picture, because the recording's first frame shows the whole
        // start. With the moments 100, 200 and 350 that makes four pictures from four ticks.
        std::vector<FrameBuffer> moments{frame}; // the source after each moment
        testing_support::GifCollector collector(frame, 0, scale);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The order matters: the tick is announced while the frame still holds the old
            // picture, then the frame is painted, then redrawn reports the box. redrawn is given
            // rectangles but no pixels, so the new colours must already be in the frame.
            collector.recorder().tickStarting(ms(ticks[i].at));
            paint(frame, ticks[i].box, ticks[i].colour);
            const Rect rects[] = {ticks[i].box};
            collector.recorder().redrawn(ms(ticks[i].at), rects);
            // Taken only after the last tick of a moment; the state between the two ticks at 200
            // ms must not become a frame.
            if (i + 1 == ticks.size() || ticks[i + 1].at != ticks[i].at)
                moments.push_back(frame);
        }
        const testing_support::Animation a = collector.finish(ms(500));
        // An ASSERT, since the checks below index the frames. It also shows that finishing at 500
        // ms adds no frame.
        ASSERT_EQ(a.frames.size(), moments.size()) << "scale " << scale;
        EXPECT_EQ(a.width, 7 * scale);
        EXPECT_EQ(a.frames[0].rect, (Rect{0, 0, 7 * scale, 5 * scale})) << "scale " << scale;
        EXPECT_EQ(a.frames[1].rect, image::enlarged(ticks[0].box, scale)) << "scale " << scale;
        // The two boxes painted at 200 ms lie in opposite corners, so their union {0, 0, 7, 5} is
        // the whole frame, {0, 0, 14, 10} at scale 2.
        EXPECT_EQ(a.frames[2].rect, image::enlarged(ticks[1].box.united(ticks[2].box), scale)) << "scale " << scale;
        for (std::size_t i = 0; i < moments.size(); ++i)
            EXPECT_TRUE(sameFrame(composed(a, i + 1), enlargedPixelByPixel(moments[i], scale),
                "enlarged-capture-" + std::to_string(scale) + "-" + std::to_string(i)))
                << "scale " << scale << ", moment " << i;
    }
}

TEST(EnlargedCapture, ScalesBeyondTheLargestAreRefused)
{
    const FrameBuffer frame(4, 4);
    // Covers both sides of the valid range, which runs from 1 to maxEnlargement; the refusal must
    // come from construction, before anything is recorded.
    for (int scale : {0, -1, image::maxEnlargement + 1})
        EXPECT_THROW(testing_support::GifCollector(frame, 0, scale), std::invalid_argument) << scale;
}

// --- Frames at a constant rate ------------------------------------------------

TEST(ConstantRate, APictureIsFirstShownByTheFirstFrameAtOrAfterItsMoment)
{
    struct Case {
        app::Duration elapsed; // ns
        image::FrameRate rate;
        std::int64_t frame;
    };
    constexpr app::Duration msec = app::milliseconds(1);
    // The result is elapsed time times rate, rounded up. 33'333'333 ns at 30 a second is
    // 0.99999999 frames and gives 1, while one nanosecond more is 1.00000002 and gives 2, so
    // rounding through an inexact type can miss by a frame. In the last case 10^18 ns times 1000
    // frames is 10^21, beyond 64 bits, though the answer itself fits.
    const std::vector<Case> cases{
        {0, {30, 1}, 0},
        {1, {30, 1}, 1},
        {100 * msec, {10, 1}, 1}, // exactly on frame 1
        {100 * msec + 1, {10, 1}, 2},
        {100 * msec - 1, {10, 1}, 1},
        {1001 * msec, {30000, 1001}, 30}, // 29.97: frame 30 starts at 1001 ms exactly
        {1000 * msec, {30000, 1001}, 30},
        {33'333'333, {30, 1}, 1}, // frame 1 starts at 33.333… ms
        {33'333'334, {30, 1}, 2},
        {34000 * msec, {25, 1}, 850},
        {34000 * msec, {2997, 100}, 1019}, // 1018.98 frames: the 1019th starts before the end
        {app::milliseconds(1'000'000'000'000), {1000, 1}, 1'000'000'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay::VideoRecorder::firstFrameAtOrAfter(c.elapsed, c.rate), c.frame)
            << c.elapsed << " ns at " << c.rate.frames << "/" << c.rate.seconds;
}

} // namespace

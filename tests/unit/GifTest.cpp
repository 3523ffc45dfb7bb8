// Animated GIFs: what the writer stores reads back as the same pictures
// and times, and the recorder turns redraws into frames on the timeline.
#include "tools/image/Gif.h"
#include "tools/replay/GifRecorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <vector>

namespace fs = std::filesystem;
using image::Animation;
using image::DecodedGif;
using image::GifFrame;
using scene::FrameBuffer;
using scene::Pixel;
using scene::Rect;

namespace {

constexpr Pixel green = 0x008000;
constexpr Pixel red = 0xFF0000;
constexpr Pixel yellow = 0xFFFF00;
constexpr Pixel black = 0x000000;

fs::path scratch(const std::string& name)
{
    // Removing what an earlier run left lets the refusal tests below read a missing file as proof
    // that nothing was written.
    const fs::path dir = fs::path(PRECHOD_BINARY_DIR) / "gif-tests";
    fs::create_directories(dir);
    const fs::path path = dir / name;
    fs::remove(path);
    return path;
}

GifFrame solid(Rect rect, Pixel p, int delay)
{
    return {rect, std::vector<Pixel>(static_cast<std::size_t>(rect.width() * rect.height()), p), delay};
}

// The canvas after drawing the frames in order.
FrameBuffer composed(const Animation& animation, std::size_t count)
{
    // The canvas starts with the buffer's default fill, which shows only if the first frame leaves
    // part uncovered. `count` must not exceed the number of frames.
    FrameBuffer canvas(animation.width, animation.height);
    for (std::size_t i = 0; i < count; ++i) {
        const GifFrame& f = animation.frames[i];
        // Right and bottom are exclusive, and a frame's pixels run row by row from its own corner.
        // In the 4 wide box at (2, 2), index 5 is row 1, column 1, which lands on canvas pixel (3,
        // 3).
        for (auto y = f.rect.top; y < f.rect.bottom; ++y) {
            for (auto x = f.rect.left; x < f.rect.right; ++x)
                canvas.setPixel(int(x), int(y),
                    f.pixels[std::size_t((y - f.rect.top) * f.rect.width() + (x - f.rect.left))]);
        }
    }
    return canvas;
}

Animation threeFrames()
{
    Animation a{12, 8, {}};
    a.frames.push_back(solid({0, 0, 12, 8}, green, 250));
    GifFrame lamp = solid({2, 2, 6, 6}, black, 7);
    lamp.pixels[5] = red; // one pixel differs inside the box
    a.frames.push_back(lamp);
    // Overlaps the box at columns 4 and 5 of row 2, so drawing the frames in the wrong order would
    // show.
    a.frames.push_back(solid({4, 0, 12, 3}, yellow, 13));
    return a;
}

TEST(Gif, FramesReadBackComposedAsWritten)
{
    const Animation a = threeFrames();
    const fs::path path = scratch("three.gif");
    std::string error;
    ASSERT_TRUE(image::writeGif(a, path, &error)) << error;

    // Each canvas is copied as it is reported, so that every intermediate picture can be compared
    // and not just the last.
    std::vector<FrameBuffer> seen;
    DecodedGif decoded;
    ASSERT_TRUE(image::readGif(path, decoded, [&](std::size_t, const FrameBuffer& canvas) { seen.push_back(canvas); },
        &error))
        << error;
    EXPECT_EQ(decoded.width, 12);
    EXPECT_EQ(decoded.height, 8);
    ASSERT_EQ(seen.size(), a.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        EXPECT_EQ(seen[i], composed(a, i + 1)) << "frame " << i;
        EXPECT_EQ(decoded.frames[i].delay, a.frames[i].delay) << "frame " << i;
        // Drawn over what is there, never cleared.
        EXPECT_EQ(decoded.frames[i].disposal, DISPOSE_DO_NOT) << "frame " << i;
        // The stored rectangle may be smaller than the one given but must not reach outside it;
        // the canvas comparison above catches one cropped too far.
        EXPECT_TRUE(a.frames[i].rect.contains(decoded.frames[i].rect)) << "frame " << i;
    }
    EXPECT_EQ(decoded.last, composed(a, a.frames.size()));
}

TEST(Gif, AFrameThatChangesNothingLendsItsTimeToThePreviousOne)
{
    Animation a = threeFrames();
    // Rows 6 and 7 lie below the black box, which ends before row 6, so they are still green here.
    // The 40 cs are expected on the box's frame, giving 47.
    a.frames.insert(a.frames.begin() + 2, solid({0, 6, 12, 8}, green, 40)); // green on green
    const fs::path path = scratch("unchanged.gif");
    ASSERT_TRUE(image::writeGif(a, path));
    DecodedGif decoded;
    ASSERT_TRUE(image::readGif(path, decoded));
    std::vector<int> delays;
    for (const auto& f : decoded.frames)
        delays.push_back(f.delay);
    EXPECT_EQ(delays, (std::vector<int>{250, 7 + 40, 13}));
    EXPECT_EQ(decoded.last, composed(a, a.frames.size()));
}

TEST(Gif, ALongPauseIsSplitWithoutChangingThePicture)
{
    Animation a = threeFrames();
    a.frames.back().delay = 150'000; // beyond the 16-bit field
    const fs::path path = scratch("long.gif");
    ASSERT_TRUE(image::writeGif(a, path));
    DecodedGif decoded;
    ASSERT_TRUE(image::readGif(path, decoded));
    // Only the sum is fixed, not how the pause is divided: 150,000 cs needs at least three delays,
    // as two reach just 131,070.
    long total = 0;
    for (const auto& f : decoded.frames) {
        EXPECT_LE(f.delay, 0xFFFF);
        total += f.delay;
    }
    EXPECT_EQ(total, 250 + 7 + 150'000);
    EXPECT_EQ(decoded.last, composed(a, a.frames.size()));
}

TEST(Gif, MoreThan256ColoursFailAndLeaveNoFile)
{
    Animation a{32, 9, {}};
    // 32 x 9 gives 288 pixels, and numbering them makes each a colour of its own, 32 more than a
    // GIF colour table holds.
    a.frames.push_back(solid({0, 0, 32, 9}, black, 10));
    for (std::size_t i = 0; i < a.frames[0].pixels.size(); ++i)
        a.frames[0].pixels[i] = static_cast<Pixel>(i);
    const fs::path path = scratch("colours.gif");
    std::string error;
    EXPECT_FALSE(image::writeGif(a, path, &error));
    // The message must give the full count, so a writer that stopped counting at the 257th colour
    // would fail here.
    EXPECT_NE(error.find("288 colours"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
}

TEST(Gif, AFirstFrameThatDoesNotCoverTheCanvasIsRefused)
{
    // One row short: row 7 would have no defined pixels.
    Animation a{12, 8, {solid({0, 0, 12, 7}, green, 10)}};
    const fs::path path = scratch("partial.gif");
    EXPECT_FALSE(image::writeGif(a, path));
    EXPECT_FALSE(fs::exists(path));
}

// --- Recorder -----------------------------------------------------------------

app::Time ms(double t)
{
    // The cast truncates, which loses nothing for the times used here: 78.125 ms is exactly
    // 78,125,000 units.
    return static_cast<app::Time>(t * 1e6);
}

void paint(FrameBuffer& frame, Rect r, Pixel p)
{
    for (auto y = r.top; y < r.bottom; ++y)
        for (auto x = r.left; x < r.right; ++x)
            frame.setPixel(int(x), int(y), p);
}

// A tick at `t` that paints `r` and has it redrawn, as the loop reports it.
void tick(replay::GifRecorder& recorder, FrameBuffer& frame, double t, Rect r, Pixel p)
{
    // The order matters: the recorder hears of the tick while the frame still shows the previous
    // moment, and of the redraw once the new pixels are in. It is handed only rectangles, so the
    // pixels come from the frame it was built on.
    recorder.tickStarting(ms(t));
    paint(frame, r, p);
    const Rect rects[] = {r};
    recorder.redrawn(ms(t), rects);
}

TEST(GifRecorder, MomentsCollapseIntoTheirLastStateAndShortOnesJoinThePrevious)
{
    FrameBuffer frame(20, 10, scene::clGreen);
    replay::GifRecorder recorder(frame, 0);
    tick(recorder, frame, 25, {0, 0, 2, 2}, red);
    tick(recorder, frame, 25, {0, 0, 1, 1}, yellow);  // same moment: one frame
    tick(recorder, frame, 30, {10, 5, 12, 7}, black); // 5 ms later: too short for a frame
    tick(recorder, frame, 100, {4, 4, 6, 6}, red);
    const Animation a = recorder.finish(ms(200));

    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.frames[0].rect, (Rect{0, 0, 20, 10}));
    EXPECT_EQ(a.frames[0].delay, 3); // 25 ms rounds to 3 cs
    // The smallest box around all three paints, the one at 30 ms included.
    EXPECT_EQ(a.frames[1].rect, (Rect{0, 0, 12, 7}));
    // Delays are differences of rounded times: the frame starts at 3 cs and the next at 10 cs,
    // which leaves 7.
    EXPECT_EQ(a.frames[1].delay, 10 - 3);
    EXPECT_EQ(a.frames[2].rect, (Rect{4, 4, 6, 6}));
    EXPECT_EQ(a.frames[2].delay, 20 - 10);
    // The collapsed frame holds the pixels as they were after 30 ms.
    FrameBuffer at30(20, 10, scene::clGreen);
    paint(at30, {0, 0, 2, 2}, red);
    paint(at30, {0, 0, 1, 1}, yellow);
    paint(at30, {10, 5, 12, 7}, black);
    EXPECT_EQ(composed(a, 2), at30);
    EXPECT_EQ(composed(a, 3), frame);
}

TEST(GifRecorder, DelaysCarryTheirRoundingSoTheTimelineDoesNotDrift)
{
    // 78.125 ms steps: each would round to 8 cs alone, which drifts by
    // 1.875 ms a step.
    FrameBuffer frame(8, 8);
    // Columns repeat every 8 steps with the same colour, so from step 9 on a redraw changes no
    // pixel. The recorder must still give each one its frame.
    replay::GifRecorder recorder(frame, ms(1000)); // t = 0 need not be 0 on the clock
    const int steps = 40;
    for (int i = 1; i <= steps; ++i)
        tick(recorder, frame, 1000 + 78.125 * i, {i % 8, 0, i % 8 + 1, 1}, i % 2 ? red : yellow);
    const Animation a = recorder.finish(ms(1000 + 78.125 * steps + 500));
    ASSERT_EQ(a.frames.size(), std::size_t(steps + 1));
    long start = 0;
    for (int i = 1; i <= steps; ++i) {
        start += a.frames[i - 1].delay;
        // Half a centisecond is the best rounding can promise. Step 3 at 234.375 ms starts at 23
        // cs and step 4 at 312.5 ms within 5 ms of its time, whereas drift would reach 75 ms by
        // step 40.
        EXPECT_LE(std::abs(start * 10.0 - 78.125 * i), 5.0) << "frame " << i << " starts at " << start << " cs";
    }
    // The whole length is 3625 ms, or 362.5 cs, and lround takes the half up to 363.
    EXPECT_EQ(start + a.frames.back().delay, std::lround((78.125 * steps + 500) / 10));
}

TEST(GifRecorder, ATooShortEndJoinsTheLastFrame)
{
    FrameBuffer frame(8, 8);
    replay::GifRecorder recorder(frame, 0);
    tick(recorder, frame, 100, {0, 0, 2, 2}, red);
    tick(recorder, frame, 500, {5, 5, 7, 7}, yellow);
    // The end at 505 ms rounds to 51 cs, only 1 cs after the tick at 50 cs, so the last two paints
    // share one frame and its box covers both.
    const Animation a = recorder.finish(ms(505));
    ASSERT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.frames[1].rect, (Rect{0, 0, 7, 7}));
    EXPECT_EQ(a.frames[0].delay + a.frames[1].delay, 51);
    EXPECT_GE(a.frames[1].delay, replay::GifRecorder::minimumDelay);
    EXPECT_EQ(composed(a, 2), frame);
}

} // namespace

// Animated GIFs: what the writer stores reads back as the same pictures
// and times, and the recorder turns redraws into frames on the timeline.
#include "Frames.h"

#include "GifFiles.h"
#include "ImageFiles.h"
#include "tools/image/ColourSet.h"
#include "tools/image/GifWriter.h"
#include "tools/replay/GifRecorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::Animation;
using testing_support::DecodedGif;
using testing_support::GifCollector;
using image::GifFrame;
using scene::FrameBuffer;
using scene::Pixel;
using scene::Rect;
using testing_support::refusal;
using testing_support::paint;
using testing_support::sameFrame;

namespace {

constexpr Pixel green = 0x008000;
constexpr Pixel red = 0xFF0000;
constexpr Pixel yellow = 0xFFFF00;
constexpr Pixel black = 0x000000;

fs::path scratch(const std::string& name)
{
    return testing_support::scratchFile("gif-tests", name);
}

// Right and bottom are exclusive, so {2, 2, 6, 6} holds 4 × 4 = 16 pixels, stored row by row. The
// delay is in centiseconds, as in a GIF.
GifFrame solid(Rect rect, Pixel p, int delay)
{
    return {rect, std::vector<Pixel>(static_cast<std::size_t>(rect.width() * rect.height()), p), delay};
}

// The canvas after drawing the frames in order.
FrameBuffer composed(const Animation& animation, std::size_t count)
{
    // This replays the frames independently of the GIF reader, as the expected picture. With count
    // = 0 the canvas stays as constructed; the tests rely on frame 0 covering all of it, so that
    // no pixel depends on that initial state.
    FrameBuffer canvas(animation.width, animation.height);
    for (std::size_t i = 0; i < count; ++i) {
        const GifFrame& f = animation.frames[i];
        for (auto y = f.rect.top; y < f.rect.bottom; ++y) {
            // The index is relative to the frame's own box, not to the canvas: in {2, 2, 6, 6} the
            // pixel at (3, 3) is number (3 − 2) · 4 + (3 − 2) = 5.
            for (auto x = f.rect.left; x < f.rect.right; ++x)
                canvas.setPixel(int(x), int(y),
                    f.pixels[std::size_t((y - f.rect.top) * f.rect.width() + (x - f.rect.left))]);
        }
    }
    return canvas;
}

// The three delays differ, so a mix-up of frames shows in the times as well as in the pictures.
// The boxes overlap, so the order of drawing shows too: the yellow strip covers the lamp's pixels
// at x = 4 and 5 in row 2.
Animation threeFrames()
{
    Animation a{12, 8, {}};
    a.frames.push_back(solid({0, 0, 12, 8}, green, 250));
    GifFrame lamp = solid({2, 2, 6, 6}, black, 7);
    lamp.pixels[5] = red; // one pixel differs inside the box
    a.frames.push_back(lamp);
    a.frames.push_back(solid({4, 0, 12, 3}, yellow, 13));
    return a;
}

TEST(Gif, FramesReadBackComposedAsWritten)
{
    const Animation a = threeFrames();
    const fs::path path = scratch("three.gif");
    testing_support::writeGif(a, path);

    std::vector<FrameBuffer> seen;
    DecodedGif decoded;
    testing_support::readGif(path, decoded, [&](std::size_t, const FrameBuffer& canvas) { seen.push_back(canvas); });
    EXPECT_EQ(decoded.width, 12);
    EXPECT_EQ(decoded.height, 8);
    ASSERT_EQ(seen.size(), a.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        EXPECT_TRUE(sameFrame(seen[i], composed(a, i + 1), "gif-frame-" + std::to_string(i)));
        EXPECT_EQ(decoded.frames[i].delay, a.frames[i].delay) << "frame " << i;
        // Drawn over what is there, never cleared.
        EXPECT_EQ(decoded.frames[i].disposal, DISPOSE_DO_NOT) << "frame " << i;
        // The writer may trim a frame to the part that changes, so the box read back has to lie
        // inside the one given, not equal it.
        EXPECT_TRUE(a.frames[i].rect.contains(decoded.frames[i].rect)) << "frame " << i;
    }
    EXPECT_TRUE(sameFrame(decoded.last, composed(a, a.frames.size()), "gif-last"));
}

TEST(Gif, AFrameThatChangesNothingLendsItsTimeToThePreviousOne)
{
    Animation a = threeFrames();
    // Inserted after the lamp, at index 2. The lamp ends above row 6, so these two rows are still
    // green and the frame's 40 cs go to the lamp: 7 + 40 = 47.
    a.frames.insert(a.frames.begin() + 2, solid({0, 6, 12, 8}, green, 40)); // green on green
    const fs::path path = scratch("unchanged.gif");
    testing_support::writeGif(a, path);
    DecodedGif decoded;
    testing_support::readGif(path, decoded);
    std::vector<int> delays;
    for (const auto& f : decoded.frames)
        delays.push_back(f.delay);
    EXPECT_EQ(delays, (std::vector<int>{250, 7 + 40, 13}));
    EXPECT_TRUE(sameFrame(decoded.last, composed(a, a.frames.size()), "gif-pause-lent-last"));
}

TEST(Gif, ALongPauseIsSplitWithoutChangingThePicture)
{
    Animation a = threeFrames();
    // 65535 is the largest delay one frame can hold, so 150000 cs need at least three frames. The
    // number of frames is left open; the test pins down the limit for each and the sum, 150257.
    a.frames.back().delay = 150'000; // beyond the 16-bit field
    const fs::path path = scratch("long.gif");
    testing_support::writeGif(a, path);
    DecodedGif decoded;
    testing_support::readGif(path, decoded);
    long total = 0;
    for (const auto& f : decoded.frames) {
        EXPECT_LE(f.delay, 0xFFFF);
        total += f.delay;
    }
    EXPECT_EQ(total, 250 + 7 + 150'000);
    EXPECT_TRUE(sameFrame(decoded.last, composed(a, a.frames.size()), "gif-long-pause-last"));
}

TEST(Gif, MoreThan256ColoursFailAndLeaveNoFile)
{
    Animation a{32, 9, {}};
    a.frames.push_back(solid({0, 0, 32, 9}, black, 10));
    // 32 × 9 = 288 pixels, numbered 0 to 287, give as many different colours, 32 more than a GIF
    // palette holds.
    for (std::size_t i = 0; i < a.frames[0].pixels.size(); ++i)
        a.frames[0].pixels[i] = static_cast<Pixel>(i);
    const fs::path path = scratch("colours.gif");
    // refusal() gives the text of the error thrown, or an empty string when nothing was thrown.
    const std::string error = refusal([&] { testing_support::writeGif(a, path); });
    EXPECT_NE(error.find("288 colours"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
}

TEST(Gif, AFirstFrameThatDoesNotCoverTheCanvasIsRefused)
{
    // One row short: row 7 of the canvas would have no defined colour, as no earlier frame lies
    // under it.
    Animation a{12, 8, {solid({0, 0, 12, 7}, green, 10)}};
    const fs::path path = scratch("partial.gif");
    EXPECT_THROW(testing_support::writeGif(a, path), image::WriteError);
    EXPECT_FALSE(fs::exists(path));
}

TEST(Gif, ARefusedAnimationLeavesAnOlderFileIntact)
{
    const fs::path path = scratch("kept.gif");
    testing_support::writeGif(threeFrames(), path);
    const auto size = fs::file_size(path);
    Animation tooMany{32, 9, {solid({0, 0, 32, 9}, black, 10)}};
    std::iota(tooMany.frames[0].pixels.begin(), tooMany.frames[0].pixels.end(), Pixel(0));
    EXPECT_THROW(testing_support::writeGif(tooMany, path), image::WriteError);
    EXPECT_EQ(fs::file_size(path), size);
    DecodedGif decoded;
    testing_support::readGif(path, decoded);
    EXPECT_TRUE(sameFrame(decoded.last, composed(threeFrames(), 3), "gif-older-file"));
}

// --- Streaming writer ------------------------------------------------------------

// A long walk of small boxes over the canvas; every seventh step repaints
// what is there (a frame that changes nothing).
Animation walk(int steps)
{
    Animation a{40, 30, {solid({0, 0, 40, 30}, green, 100)}};
    const Pixel colours[] = {red, yellow, black, green};
    for (int i = 1; i <= steps; ++i) {
        // 3i mod 36 is at most 33 and 5i mod 26 at most 25, so a 4 × 4 box ends by column 37 and
        // row 29, inside the 40 × 30 canvas.
        const Rect r = Rect::fromBox(i * 3 % 36, i * 5 % 26, 4, 4);
        GifFrame f = i % 7 == 0 ? GifFrame{r, {}, 3} : solid(r, colours[i % 4], 2 + i % 3);
        if (i % 7 == 0) {
            // The pixels are taken from the composition of everything so far, so the frame
            // repaints exactly what is there. Other steps might also happen to change nothing,
            // which is why the writer test compares pictures instead of counting multiples of
            // seven.
            const FrameBuffer before = composed(a, a.frames.size());
            for (auto y = r.top; y < r.bottom; ++y)
                for (auto x = r.left; x < r.right; ++x)
                    f.pixels.push_back(before.pixel(int(x), int(y)));
        }
        a.frames.push_back(std::move(f));
    }
    return a;
}

TEST(GifWriter, FramesReachTheFileAsTheyComeAndReadBackAsComposed)
{
    const Animation a = walk(120);
    const fs::path path = scratch("walk.gif");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    image::GifWriter writer;
    // A palette fixed in advance may hold colours that never occur.
    const image::GifPalette palette({yellow, black, 0x0000FF, red, green, 0xFFFFFF});
    // The writer works on a file the test opened: the caller closes it, after finish().
    writer.open(file, a.width, a.height, palette);
    std::vector<long> sizes;
    for (const GifFrame& f : a.frames) {
        writer.add(f);
        std::fflush(file);
        sizes.push_back(std::ftell(file));
    }
    writer.finish();
    ASSERT_EQ(std::fclose(file), 0);
    // Only the last frame that changed something waits for its time: the
    // file grows exactly when the next such frame comes.
    std::vector<bool> changes(a.frames.size(), true);
    // Frame 0 stays marked as a change, having nothing before it to compare with.
    for (std::size_t i = 1; i < a.frames.size(); ++i)
        changes[i] = composed(a, i + 1) != composed(a, i);
    const auto changing = static_cast<std::size_t>(std::count(changes.begin(), changes.end(), true));
    ASSERT_LT(changing, a.frames.size()); // the walk has frames that change nothing
    EXPECT_EQ(writer.framesWritten(), changing);
    for (std::size_t i = 1; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i] > sizes[i - 1], changes[i]) << "frame " << i;
    // finish() still has to write the frame held back and the end of the file, so the file
    // outgrows the last position measured.
    EXPECT_GT(fs::file_size(path), static_cast<std::uintmax_t>(sizes.back()));

    std::vector<FrameBuffer> seen;
    DecodedGif decoded;
    testing_support::readGif(path, decoded, [&](std::size_t, const FrameBuffer& c) { seen.push_back(c); });
    // Each frame in the file shows the story after one of the frames that
    // changed something, in order, for the time up to the next such frame.
    std::size_t next = 0;
    // The time adds up until the next changing frame closes it. Step 6 lasts 2 cs and step 7
    // repaints for 3, so the file's frame for step 6 is expected to last 5.
    long expectedDelay = 0;
    std::vector<long> delays;
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        if (changes[i]) {
            if (i > 0)
                delays.push_back(expectedDelay);
            ASSERT_LT(next, seen.size());
            EXPECT_TRUE(sameFrame(seen[next++], composed(a, i + 1), "gif-writer-frame-" + std::to_string(i)));
            expectedDelay = 0;
        }
        expectedDelay += a.frames[i].delay;
    }
    delays.push_back(expectedDelay);
    EXPECT_EQ(next, seen.size());
    ASSERT_EQ(decoded.frames.size(), delays.size());
    for (std::size_t i = 0; i < delays.size(); ++i)
        EXPECT_EQ(decoded.frames[i].delay, delays[i]) << "frame " << i;
}

TEST(GifWriter, ACallThatCannotBeFollowedIsRefusedWithAReason)
{
    struct Case {
        const char* what;
        // Kept as plain colours, because building the GifPalette may itself be what is refused and
        // has to happen inside refusal().
        std::vector<Pixel> palette;
        std::vector<GifFrame> frames;
        std::string reason;
    };
    std::vector<Pixel> many(257);
    std::iota(many.begin(), many.end(), Pixel(0));
    const std::vector<Case> cases = {
        {"colour outside the palette", {green}, {solid({0, 0, 12, 8}, green, 5), solid({1, 1, 2, 2}, red, 5)},
            "not in the palette"},
        {"first frame outside the palette", {green}, {solid({0, 0, 12, 8}, red, 5)}, "not in the palette"},
        {"first frame not whole", {green}, {solid({0, 0, 12, 7}, green, 5)}, "whole canvas"},
        {"frame outside the canvas", {green}, {solid({0, 0, 12, 8}, green, 5), solid({10, 6, 13, 8}, green, 5)},
            "outside the canvas"},
        {"palette too large", many, {}, "257 colours"},
    };
    for (const Case& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        image::GifWriter writer;
        const std::string error = refusal([&] {
            writer.open(file, 12, 8, image::GifPalette(c.palette));
            for (const GifFrame& f : c.frames)
                writer.add(f);
        });
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        std::fclose(file);
    }
}

TEST(GifWriter, AFullDiskIsReported)
{
    // /dev/full takes the open and fails writes with ENOSPC. Standard I/O buffers the data, so the
    // failure can surface in add(), in finish() or as late as the flush below; the test accepts
    // each of these, but not a run in which none fails.
    std::FILE* file = std::fopen("/dev/full", "wb");
    if (!file)
        GTEST_SKIP() << "no /dev/full";
    const Animation a = walk(200);
    image::GifWriter writer;
    const std::string error = refusal([&] {
        writer.open(file, a.width, a.height, image::GifPalette({red, yellow, black, green}));
        for (const GifFrame& f : a.frames)
            writer.add(f);
        writer.finish();
    });
    const bool ok = error.empty();
    // What the writer did not see fails when the file is flushed.
    const bool flushed = std::fflush(file) == 0;
    std::fclose(file);
    EXPECT_FALSE(ok && flushed);
    if (!ok) {
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    }
}

TEST(GifWriter, ColourSetListsEachColourOnceInIncreasingOrder)
{
    image::ColourSet set;
    // Nine entries with six different colours: red repeats within one call, green and black across
    // the two calls.
    const std::vector<Pixel> a = {red, red, green, 0xFFFFFF, black};
    const std::vector<Pixel> b = {green, yellow, black, 0x000001};
    set.add(a);
    set.add(b);
    EXPECT_EQ(set.size(), 6u);
    EXPECT_EQ(set.colours(), (std::vector<Pixel>{black, 0x000001, green, red, yellow, 0xFFFFFF}));
}

// --- Recorder -----------------------------------------------------------------

app::Time ms(double t)
{
    // app::Time counts nanoseconds here: 78.125 ms becomes 78125000. The cast drops any fraction.
    return static_cast<app::Time>(t * 1e6);
}

// A tick at `t` that paints `r` and has it redrawn, as the loop reports it.
void tick(replay::GifRecorder& recorder, FrameBuffer& frame, double t, Rect r, Pixel p)
{
    // The moment is announced before the frame is painted, so the recorder can still take the
    // picture of the previous moment from the shared buffer. Painting first would put the new
    // pixels into the older frame.
    recorder.tickStarting(ms(t));
    paint(frame, r, p);
    const Rect rects[] = {r};
    recorder.redrawn(ms(t), rects);
}

TEST(GifRecorder, MomentsCollapseIntoTheirLastStateAndShortOnesJoinThePrevious)
{
    FrameBuffer frame(20, 10, scene::clGreen);
    GifCollector collector(frame, 0);
    replay::GifRecorder& recorder = collector.recorder();
    tick(recorder, frame, 25, {0, 0, 2, 2}, red);
    tick(recorder, frame, 25, {0, 0, 1, 1}, yellow);  // same moment: one frame
    tick(recorder, frame, 30, {10, 5, 12, 7}, black); // 5 ms later: too short for a frame
    tick(recorder, frame, 100, {4, 4, 6, 6}, red);
    const Animation a = collector.finish(ms(200));

    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.frames[0].rect, (Rect{0, 0, 20, 10}));
    EXPECT_EQ(a.frames[0].delay, 3); // 25 ms rounds to 3 cs
    // The frame's box is the union of the three redrawn ones: {0, 0, 2, 2}, {0, 0, 1, 1} and {10,
    // 5, 12, 7}.
    EXPECT_EQ(a.frames[1].rect, (Rect{0, 0, 12, 7}));
    // Delays are differences of rounded starts: 100 ms is 10 cs, less the start at 3.
    EXPECT_EQ(a.frames[1].delay, 10 - 3);
    EXPECT_EQ(a.frames[2].rect, (Rect{4, 4, 6, 6}));
    EXPECT_EQ(a.frames[2].delay, 20 - 10);
    // The collapsed frame holds the pixels as they were after 30 ms.
    FrameBuffer at30(20, 10, scene::clGreen);
    paint(at30, {0, 0, 2, 2}, red);
    paint(at30, {0, 0, 1, 1}, yellow);
    paint(at30, {10, 5, 12, 7}, black);
    EXPECT_TRUE(sameFrame(composed(a, 2), at30, "gif-recorder-at-30"));
    EXPECT_TRUE(sameFrame(composed(a, 3), frame, "gif-recorder-end"));
}

TEST(GifRecorder, DelaysCarryTheirRoundingSoTheTimelineDoesNotDrift)
{
    // 78.125 ms steps: each would round to 8 cs alone, which drifts by
    // 1.875 ms a step.
    FrameBuffer frame(8, 8);
    GifCollector collector(frame, ms(1000));
    replay::GifRecorder& recorder = collector.recorder(); // t = 0 need not be 0 on the clock
    const int steps = 40;
    // From step 9 on a tick repaints the colour already there, as column 1 is red at steps 1 and
    // 9. The count below still asks for a frame for each step, so the recorder goes by redraws and
    // not by changed pixels.
    for (int i = 1; i <= steps; ++i)
        tick(recorder, frame, 1000 + 78.125 * i, {i % 8, 0, i % 8 + 1, 1}, i % 2 ? red : yellow);
    const Animation a = collector.finish(ms(1000 + 78.125 * steps + 500));
    ASSERT_EQ(a.frames.size(), std::size_t(steps + 1));
    long start = 0;
    for (int i = 1; i <= steps; ++i) {
        start += a.frames[i - 1].delay;
        // 5 ms is half a centisecond, the most a rounded start can be off. The starts at 78.125,
        // 156.25 and 234.375 ms round to 8, 16 and 23 cs, so the third delay is 7 instead of 8.
        EXPECT_LE(std::abs(start * 10.0 - 78.125 * i), 5.0) << "frame " << i << " starts at " << start << " cs";
    }
    // 3625 ms are 362.5 cs, which lround takes to 363.
    EXPECT_EQ(start + a.frames.back().delay, std::lround((78.125 * steps + 500) / 10));
}

TEST(GifRecorder, FramesGoToTheSinkOneFrameAfterTheyEndAndMatchTheCollectedOnes)
{
    // Both recorders get the same ticks from this one function; each paints its own buffer,
    // because a shared one would start the second run with the first run's pixels.
    const auto play = [](replay::GifRecorder& recorder, FrameBuffer& frame, const std::function<void(int)>& afterTick) {
        for (int i = 1; i <= 50; ++i) {
            tick(recorder, frame, 40.0 * i, {i % 18, i % 8, i % 18 + 2, i % 8 + 2}, i % 2 ? red : yellow);
            afterTick(i);
        }
    };
    const app::Time end = ms(40.0 * 50 + 5); // too short an end: the last two become one
    FrameBuffer collectedFrame(20, 10, scene::clGreen);
    GifCollector collecting(collectedFrame, 0);
    play(collecting.recorder(), collectedFrame, [](int) {});
    const Animation collected = collecting.finish(end);

    FrameBuffer streamedFrame(20, 10, scene::clGreen);
    std::vector<GifFrame> streamed;
    replay::GifRecorder streaming(streamedFrame, 1, 0, [&](GifFrame&& f) { streamed.push_back(std::move(f)); });
    play(streaming, streamedFrame, [&](int i) {
        // After the tick of moment i, frames 0 … i−1 are made; the last of
        // them may still join the next one, the others are out.
        EXPECT_EQ(streamed.size(), std::size_t(std::max(i - 1, 0))) << "after tick " << i;
    });
    streaming.finish(end);
    ASSERT_EQ(streamed.size(), collected.frames.size());
    // The opening frame and 50 ticks would give 51 frames; the end, 5 ms after the last tick,
    // joins the last two.
    ASSERT_EQ(collected.frames.size(), 50u);
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        EXPECT_EQ(streamed[i].rect, collected.frames[i].rect) << "frame " << i;
        EXPECT_EQ(streamed[i].pixels, collected.frames[i].pixels) << "frame " << i;
        EXPECT_EQ(streamed[i].delay, collected.frames[i].delay) << "frame " << i;
    }
}

TEST(GifRecorder, ATooShortEndJoinsTheLastFrame)
{
    FrameBuffer frame(8, 8);
    GifCollector collector(frame, 0);
    replay::GifRecorder& recorder = collector.recorder();
    tick(recorder, frame, 100, {0, 0, 2, 2}, red);
    tick(recorder, frame, 500, {5, 5, 7, 7}, yellow);
    const Animation a = collector.finish(ms(505));
    ASSERT_EQ(a.frames.size(), 2u);
    // The union of both boxes, {0, 0, 2, 2} and {5, 5, 7, 7}, since the joined frame has to carry
    // the changes of both ticks.
    EXPECT_EQ(a.frames[1].rect, (Rect{0, 0, 7, 7}));
    // 505 ms are 50.5 cs, rounded up to 51.
    EXPECT_EQ(a.frames[0].delay + a.frames[1].delay, 51);
    EXPECT_GE(a.frames[1].delay, replay::GifRecorder::minimumDelay);
    EXPECT_TRUE(sameFrame(composed(a, 2), frame, "gif-recorder-short-end"));
}

} // namespace

// Animated WebP: what the writer stores reads back through libwebp's own
// decoder as the same pictures at the same moments, and the recorder puts
// the loop's redraws on the GIF's timeline in milliseconds.
#include "Frames.h"

#include "ImageFiles.h"
#include "WebPFiles.h"
#include "tools/image/WebP.h"
#include "tools/replay/WebPRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using image::WebPWriter;
using scene::FrameBuffer;
using scene::Pixel;
using scene::Rect;
using testing_support::DecodedWebP;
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
    return testing_support::scratchFile("webp-tests", name);
}

FrameBuffer solid(int width, int height, Pixel p)
{
    FrameBuffer f(width, height);
    paint(f, f.bounds(), p);
    return f;
}

// Every pixel a colour of its own: more than a GIF's palette holds.
FrameBuffer gradient(int width, int height, Pixel seed)
{
    FrameBuffer f(width, height);
    // The factor is odd, so its multiples stay distinct within 24 bits and no two pixels of a
    // picture share a colour. With seed 0 and a width of 7, pixel (1, 1) is number 8 and gets
    // 0x081018.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            f.setPixel(x, y, (seed + static_cast<Pixel>(y * width + x) * 0x010203) & 0xFFFFFF);
    return f;
}

// A picture is shown from atMs, counted from the start of the animation, until the next one
// begins.
struct Picture {
    FrameBuffer pixels;
    std::int64_t atMs = 0;
};

// Writes the pictures to a file of the scratch folder; the call's refusal, or "".
std::string write(const fs::path& path, const std::vector<Picture>& pictures, std::int64_t endMs, int plays = 0)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "cannot open " + path.string();
    WebPWriter writer;
    const std::string error = refusal([&] {
        // The first picture sets the canvas for all of them, so the list needs at least one.
        writer.open(file, pictures.at(0).pixels.width(), pictures.at(0).pixels.height(), plays);
        for (const Picture& p : pictures)
            writer.add(p.pixels, p.atMs);
        writer.finish(endMs);
    });
    std::fclose(file);
    return error;
}

// The decoded frames' canvases, and the file's description.
std::vector<FrameBuffer> readBack(const fs::path& path, DecodedWebP& webp)
{
    std::vector<FrameBuffer> canvases;
    // The callback receives the whole canvas as it stands after a frame, not just the part the
    // frame changed. Copies are kept in the order of the calls, so entry i belongs to
    // webp.frames[i].
    testing_support::readWebP(path, webp, [&](std::size_t, const FrameBuffer& canvas) { canvases.push_back(canvas); });
    return canvases;
}

TEST(WebP, PicturesReadBackExactlyFromTheirMomentsToTheNext)
{
    FrameBuffer lamp = solid(12, 8, green);
    paint(lamp, {2, 2, 6, 6}, black);
    lamp.setPixel(3, 3, red);
    FrameBuffer later = lamp;
    // The strip cuts across a corner of the lamp, so the third picture changes part of the second
    // and leaves the rest as it was.
    paint(later, {4, 0, 12, 3}, yellow);
    struct Case {
        const char* name;
        std::vector<Picture> pictures;
        std::int64_t endMs;
    };
    // The moments include ones that are no multiple of 10 ms, such as 21, and pictures that last a
    // single millisecond. The sizes cover odd sides and a picture far taller than it is wide.
    const std::vector<Case> cases{
        {"three", {{solid(12, 8, green), 0}, {lamp, 2500}, {later, 2570}}, 2700},
        {"odd sides, a colour for every pixel", {{gradient(7, 5, 0), 0}, {gradient(7, 5, 0x123456), 21}}, 42},
        {"tall", {{solid(3, 700, black), 0}, {solid(3, 700, red), 1}, {solid(3, 700, black), 2}}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = scratch("pictures.webp");
        ASSERT_EQ(write(path, c.pictures, c.endMs), "");
        DecodedWebP webp;
        const std::vector<FrameBuffer> canvases = readBack(path, webp);
        EXPECT_EQ(webp.width, c.pictures[0].pixels.width());
        EXPECT_EQ(webp.height, c.pictures[0].pixels.height());
        EXPECT_TRUE(webp.animated);
        EXPECT_TRUE(webp.lossless);
        ASSERT_EQ(canvases.size(), c.pictures.size());
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            EXPECT_TRUE(sameFrame(canvases[i], c.pictures[i].pixels, "webp-picture-" + std::to_string(i)));
            // A frame stores a duration and no end, so it must last until the next picture, or
            // until the end for the last one: 2700 - 2570 = 130 ms in the first case.
            const std::int64_t next = i + 1 < c.pictures.size() ? c.pictures[i + 1].atMs : c.endMs;
            EXPECT_EQ(webp.frames[i].startMs, c.pictures[i].atMs) << "picture " << i;
            EXPECT_EQ(webp.frames[i].durationMs, next - c.pictures[i].atMs) << "picture " << i;
        }
    }
}

// Five pictures become three frames: a from 0 to 100, b from 100 to 200 and a again from 200 to
// 300.
TEST(WebP, APictureThatChangesNothingLendsItsTimeToTheOneBefore)
{
    const FrameBuffer a = gradient(9, 6, 0);
    const FrameBuffer b = solid(9, 6, red);
    const fs::path path = scratch("unchanged.webp");
    ASSERT_EQ(write(path, {{a, 0}, {a, 40}, {b, 100}, {b, 130}, {a, 200}}, 300), "");
    DecodedWebP webp;
    const std::vector<FrameBuffer> canvases = readBack(path, webp);
    ASSERT_EQ(canvases.size(), 3u);
    EXPECT_TRUE(sameFrame(canvases[1], b, "webp-unchanged"));
    // This picture equals the first one but follows a different one, so it needs a frame of its
    // own. What counts is the picture just before.
    EXPECT_TRUE(sameFrame(canvases[2], a, "webp-unchanged-last"));
    const std::vector<std::int64_t> durations{webp.frames[0].durationMs, webp.frames[1].durationMs, webp.frames[2].durationMs};
    EXPECT_EQ(durations, (std::vector<std::int64_t>{100, 100, 100}));
}

TEST(WebP, ALongHoldKeepsItsWholeTime)
{
    // Beyond a frame's 24-bit duration (16 777 215 ms, 4.7 hours).
    const std::int64_t end = 20'000'000;
    const fs::path path = scratch("long.webp");
    // The red picture has to last 19 999 970 ms, more than a single frame can state, so its time
    // must be spread over several frames.
    ASSERT_EQ(write(path, {{solid(4, 4, green), 0}, {solid(4, 4, red), 30}}, end), "");
    DecodedWebP webp;
    const std::vector<FrameBuffer> canvases = readBack(path, webp);
    ASSERT_FALSE(webp.frames.empty());
    // The last frame's start includes the durations before it, so this one sum checks the whole
    // length.
    EXPECT_EQ(webp.frames.back().startMs + webp.frames.back().durationMs, end);
    EXPECT_EQ(webp.frames[0].durationMs, 30);
    // How many frames share the hold is left open, but those after the first must all still show
    // red.
    for (std::size_t i = 1; i < canvases.size(); ++i)
        EXPECT_TRUE(sameFrame(canvases[i], solid(4, 4, red), "webp-long-" + std::to_string(i)));
}

TEST(WebP, ThePlaysAreStoredAsTheLoopCount)
{
    // 0 stands for playing for ever. The other values run up to the largest count the writer
    // accepts.
    for (int plays : {0, 1, 2, 7, WebPWriter::maxPlays}) {
        const fs::path path = scratch("plays.webp");
        // Two different pictures are needed, since equal ones would be merged into a single frame.
        ASSERT_EQ(write(path, {{solid(5, 5, green), 0}, {solid(5, 5, yellow), 50}}, 100, plays), "");
        DecodedWebP webp;
        testing_support::readWebP(path, webp);
        EXPECT_TRUE(webp.animated) << plays;
        EXPECT_EQ(webp.loopCount, plays);
    }
}

// An end at the last picture's moment, or even before it, is not refused: the picture then gets 1
// ms. With the last picture at 10, ends of 3, 10 and 11 all give 1, and 25 gives 15.
TEST(WebP, TheLastPictureLastsAtLeastAMillisecond)
{
    struct Case {
        std::vector<std::int64_t> moments;
        std::int64_t endMs;
        std::int64_t lastDuration;
    };
    for (const Case& c : std::vector<Case>{{{0, 10}, 10, 1}, {{0, 10}, 3, 1}, {{0, 10}, 11, 1}, {{0, 10}, 25, 15}}) {
        std::vector<Picture> pictures;
        // The colours alternate so that the second picture differs from the first and keeps its
        // own frame.
        for (std::size_t i = 0; i < c.moments.size(); ++i)
            pictures.push_back({solid(3, 3, i % 2 ? red : green), c.moments[i]});
        const fs::path path = scratch("end.webp");
        ASSERT_EQ(write(path, pictures, c.endMs), "");
        DecodedWebP webp;
        testing_support::readWebP(path, webp);
        ASSERT_EQ(webp.frames.size(), 2u) << c.endMs;
        EXPECT_EQ(webp.frames.back().durationMs, c.lastDuration) << c.endMs;
    }
}

// The calls before the last one in a case must succeed, because the text looked for belongs to the
// last call. A refusal that came too early would show as a wrong reason.
TEST(WebPWriter, ACallThatCannotBeFollowedIsRefusedWithAReason)
{
    const fs::path path = scratch("refused.webp");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const FrameBuffer picture = solid(6, 4, green);
    struct Case {
        const char* what;
        std::function<void(WebPWriter&)> call;
        std::string reason;
    };
    // All cases share one open file, and none of them may write to it. In the cases about
    // lateness, 0x80000000 is 2147483648, one more than the limit in the message.
    const std::vector<Case> cases{
        {"no width", [&](WebPWriter& w) { w.open(file, 0, 4); }, "1 to 16383 pixels wide and high, not 0 × 4"},
        {"too high", [&](WebPWriter& w) { w.open(file, 6, 16384); }, "not 6 × 16384"},
        {"plays below 0", [&](WebPWriter& w) { w.open(file, 6, 4, -1); }, "plays 1 to 65535 times, or for ever"},
        {"too many plays", [&](WebPWriter& w) { w.open(file, 6, 4, 65536); }, "plays 1 to 65535 times"},
        {"no file", [&](WebPWriter& w) { w.open(nullptr, 6, 4); }, "already open"},
        {"opened twice", [&](WebPWriter& w) { w.open(file, 6, 4), w.open(file, 6, 4); }, "already open"},
        {"added before opening", [&](WebPWriter& w) { w.add(picture, 0); }, "not open"},
        {"finished before opening", [&](WebPWriter& w) { w.finish(10); }, "not open"},
        {"another size", [&](WebPWriter& w) { w.open(file, 6, 5), w.add(picture, 0); }, "a picture of 6 × 4 on a canvas of 6 × 5"},
        {"first after 0", [&](WebPWriter& w) { w.open(file, 6, 4), w.add(picture, 5); }, "start at 0 ms"},
        {"same moment", [&](WebPWriter& w) { w.open(file, 6, 4), w.add(picture, 0), w.add(picture, 0); }, "each after the one before"},
        {"back in time",
            [&](WebPWriter& w) { w.open(file, 6, 4), w.add(picture, 0), w.add(picture, 30), w.add(picture, 20); },
            "each after the one before"},
        {"too late a picture", [&](WebPWriter& w) { w.open(file, 6, 4), w.add(picture, 0), w.add(picture, 0x80000000); },
            "lasts at most 2147483647 ms"},
        {"too late an end", [&](WebPWriter& w) { w.open(file, 6, 4), w.add(picture, 0), w.finish(0x80000000); },
            "lasts at most 2147483647 ms"},
        {"no picture", [&](WebPWriter& w) { w.open(file, 6, 4), w.finish(10); }, "at least one picture"},
    };
    for (const Case& c : cases) {
        // A new writer for each case, so that one left open by an earlier case cannot change the
        // reason.
        WebPWriter writer;
        const std::string error = refusal([&] { c.call(writer); });
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": '" << error << "'";
    }
    // The file is closed before its size is taken, because bytes still in the buffer would not be
    // counted.
    std::fclose(file);
    EXPECT_EQ(fs::file_size(path), 0u) << "a refused animation writes nothing";

    // A finished writer takes nothing more.
    file = std::fopen(path.c_str(), "wb");
    // After finish the writer refuses with the same reason as one that was never opened.
    WebPWriter finished;
    finished.open(file, 6, 4);
    finished.add(picture, 0);
    finished.finish(10);
    EXPECT_NE(refusal([&] { finished.add(picture, 20); }).find("not open"), std::string::npos);
    EXPECT_NE(refusal([&] { finished.finish(30); }).find("not open"), std::string::npos);
    std::fclose(file);
}

// The test does not flush the file itself, so the writer has to notice the failure by the end of
// finish and pass on the system's own message.
TEST(WebPWriter, AFullDiskIsReported)
{
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    WebPWriter writer;
    const std::string error = refusal([&] {
        writer.open(full, 64, 64);
        writer.add(gradient(64, 64, 0), 0);
        writer.add(gradient(64, 64, 7), 20);
        writer.finish(40);
    });
    std::fclose(full);
    EXPECT_EQ(error, "No space left on device");
}

// --- Recorder -----------------------------------------------------------------

app::Time ms(double t)
{
    // app::Time counts nanoseconds, so fractions of a millisecond survive: 31.25 becomes 31 250
    // 000.
    return static_cast<app::Time>(t * 1e6);
}

// A tick at `t` that paints `r` and has it redrawn, as the loop reports it.
void tick(replay::WebPRecorder& recorder, FrameBuffer& frame, double t, Rect r, Pixel p)
{
    // The order matters: at this call the frame still holds the state before the tick, and by the
    // time of redrawn it holds the new one.
    recorder.tickStarting(ms(t));
    paint(frame, r, p);
    const Rect rects[] = {r};
    recorder.redrawn(ms(t), rects);
}

// Records what `play` draws on `frame` from `origin` to `end` and reads
// the file back: the canvas of every frame.
std::vector<FrameBuffer> record(FrameBuffer& frame, app::Time origin, app::Time end, DecodedWebP& webp,
    const std::function<void(replay::WebPRecorder&)>& play)
{
    // A file of each test's own: ctest runs the tests side by side.
    const fs::path path = scratch(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".webp");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    WebPWriter writer;
    writer.open(file, frame.width(), frame.height());
    // The recorder is made before anything is played, so the frame as passed in becomes the
    // picture at 0 ms. It watches the same buffer that play paints on.
    replay::WebPRecorder recorder(frame, 1, origin, writer, path.filename().string());
    play(recorder);
    // Finishing and then closing puts the last bytes on the disk before the file is read back.
    recorder.finish(end);
    std::fclose(file);
    return readBack(path, webp);
}

// Four ticks give two pictures after the start. The one from 25 ms shows the state of 30 ms, since
// 5 ms is too short to stand alone, and it lasts until 100.
TEST(WebPRecorder, MomentsCollapseIntoTheirLastStateAndShortOnesJoinThePrevious)
{
    FrameBuffer frame(20, 10, scene::clGreen);
    const FrameBuffer start = frame;
    FrameBuffer at30;
    DecodedWebP webp;
    const std::vector<FrameBuffer> canvases = record(frame, 0, ms(200), webp, [&](replay::WebPRecorder& recorder) {
        tick(recorder, frame, 25, {0, 0, 2, 2}, red);
        tick(recorder, frame, 25, {0, 0, 1, 1}, yellow);  // the same moment: one picture
        tick(recorder, frame, 30, {10, 5, 12, 7}, black); // 5 ms later: too short for a picture
        // Keeps the state after the third tick, because the frame itself is painted again at 100.
        at30 = frame;
        tick(recorder, frame, 100, {4, 4, 6, 6}, red);
    });
    ASSERT_EQ(canvases.size(), 3u);
    EXPECT_TRUE(sameFrame(canvases[0], start, "webp-recorder-start"));
    EXPECT_TRUE(sameFrame(canvases[1], at30, "webp-recorder-at-30"));
    EXPECT_TRUE(sameFrame(canvases[2], frame, "webp-recorder-end"));
    const std::vector<std::int64_t> starts{webp.frames[0].startMs, webp.frames[1].startMs, webp.frames[2].startMs};
    EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 25, 100}));
    EXPECT_EQ(webp.frames[2].durationMs, 100);
}

TEST(WebPRecorder, PicturesStartAtTheirMomentsRoundedOnTheTimelineSoNothingDrifts)
{
    // 31.25 ms steps from an origin that is not 0: each would last 31 ms
    // if durations were rounded alone, which drifts by 0.25 ms a step.
    struct Case {
        double step;
        double origin;
    };
    // The steps of 20.5 ms lie just above the minimum duration: their rounded starts 21, 41, 62,
    // 82 give durations of 21 and 20 in turn, and none may be dropped for being too short.
    for (const Case& c : std::vector<Case>{{31.25, 1000}, {78.125, 0.5}, {20.5, 333.25}}) {
        SCOPED_TRACE("steps of " + std::to_string(c.step));
        FrameBuffer frame(8, 8);
        const int steps = 40;
        DecodedWebP webp;
        const std::vector<FrameBuffer> canvases = record(frame, ms(c.origin), ms(c.origin + c.step * steps + 500), webp,
            [&](replay::WebPRecorder& recorder) {
                // Step i paints a pixel of its own, counted along the rows of the 8 × 8 frame, so
                // that every tick changes the picture and none is merged for being equal.
                for (int i = 1; i <= steps; ++i)
                    tick(recorder, frame, c.origin + c.step * i, {i % 8, i / 8, i % 8 + 1, i / 8 + 1}, i % 2 ? red : yellow);
            });
        ASSERT_EQ(webp.frames.size(), std::size_t(steps + 1));
        for (int i = 1; i <= steps; ++i) {
            // The start is rounded from the whole distance to the origin. After 40 steps of 31.25
            // ms it is 1250, where 40 durations of 31 ms would have reached 1240.
            EXPECT_EQ(webp.frames[i].startMs, std::llround(c.step * i)) << "picture " << i;
            EXPECT_GE(webp.frames[i - 1].durationMs, replay::WebPRecorder::minimumDuration) << "picture " << i - 1;
        }
        EXPECT_EQ(webp.frames.back().startMs + webp.frames.back().durationMs, std::llround(c.step * steps + 500));
        EXPECT_TRUE(sameFrame(canvases.back(), frame, "webp-recorder-steps-end"));
    }
}

TEST(WebPRecorder, StepsCloserThanTheMinimumShareAPicture)
{
    // The aeroplane's 10 ms steps: every other one starts a picture, which
    // shows the step after it as well.
    FrameBuffer frame(30, 4, scene::clWhite);
    // Entry i is the frame after step i, with the untouched frame as entry 0.
    std::vector<FrameBuffer> states{frame};
    DecodedWebP webp;
    const std::vector<FrameBuffer> canvases = record(frame, 0, ms(500), webp, [&](replay::WebPRecorder& recorder) {
        for (int i = 1; i <= 20; ++i) {
            tick(recorder, frame, 100 + 10.0 * i, {i, 1, i + 1, 3}, black);
            states.push_back(frame);
        }
    });
    // The twenty steps make ten pairs, and the frame before the first step comes on top.
    ASSERT_EQ(webp.frames.size(), 11u);
    for (std::size_t k = 1; k < webp.frames.size(); ++k) {
        EXPECT_EQ(webp.frames[k].startMs, 110 + 20 * std::int64_t(k - 1)) << "picture " << k;
        // Picture k starts with step 2k - 1 and ends up showing step 2k: the first one starts at
        // 110 ms and shows the state of 120 ms. The limit of 20 keeps the index within the
        // recorded states.
        EXPECT_TRUE(sameFrame(canvases[k], states[std::min<std::size_t>(2 * k, 20)], "webp-recorder-pairs-" + std::to_string(k)));
    }
}

TEST(WebPRecorder, ATooShortEndJoinsTheLastPicture)
{
    struct Case {
        double end;
        std::vector<std::int64_t> starts;
    };
    // The yellow square comes at 500. Ends at 500, 505 and 519.4 leave it less than 20 ms, so it
    // gets no frame of its own, while 520 leaves it exactly enough.
    for (const Case& c : std::vector<Case>{{505, {0, 100}}, {519.4, {0, 100}}, {520, {0, 100, 500}}, {500, {0, 100}}}) {
        FrameBuffer frame(8, 8);
        DecodedWebP webp;
        const std::vector<FrameBuffer> canvases = record(frame, 0, ms(c.end), webp, [&](replay::WebPRecorder& recorder) {
            tick(recorder, frame, 100, {0, 0, 2, 2}, red);
            tick(recorder, frame, 500, {5, 5, 7, 7}, yellow);
        });
        std::vector<std::int64_t> starts;
        for (const auto& f : webp.frames)
            starts.push_back(f.startMs);
        EXPECT_EQ(starts, c.starts) << "ending at " << c.end;
        // The length is kept even when the last picture is joined to the one before; an end at
        // 519.4 is rounded to 519.
        EXPECT_EQ(webp.frames.back().startMs + webp.frames.back().durationMs, std::llround(c.end)) << c.end;
        // Joining must not lose the final state: where the frames start at 0 and 100, the one from
        // 100 already has the yellow square painted at 500.
        EXPECT_TRUE(sameFrame(canvases.back(), frame, "webp-recorder-short-end")) << c.end;
    }
}

} // namespace

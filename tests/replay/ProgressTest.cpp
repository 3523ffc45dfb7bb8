// The progress line: silent for short work and off a terminal, rewritten in
// place, cleared at the end.
#include "tools/replay/Progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using replay::Progress;
using namespace std::chrono_literals;

namespace {

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    // The returned function refers to this object, so the clock has to outlive the Progress that
    // calls it.
    Progress::Clock function()
    {
        return [this] { return now; };
    }
};

std::string written(std::FILE* file)
{
    std::fflush(file);
    // The position after the flush is taken as the length, so the file has to stand at its end
    // when this is called. Reading then starts from the beginning.
    std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    return text;
}

TEST(Progress, ShowsOnlyAfterASecondRewritesInPlaceAndClearsAtTheEnd)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    FakeClock clock;
    {
        // The inner block ends the Progress before the file is read, because its destructor clears
        // the line.
        Progress progress(out, 34000, true, clock.function());
        progress.update(500, 50);
        clock.now += 900ms;
        progress.update(12000, 1200);
        EXPECT_FALSE(progress.shown()); // short work says nothing
        clock.now += 200ms;
        // 1.1 s after the start the line may show. The update 50 ms later is dropped, and the one
        // 150 ms after this line redraws it.
        progress.update(12340, 1234);
        EXPECT_TRUE(progress.shown());
        clock.now += 50ms;
        progress.update(12400, 1240); // too soon to redraw
        clock.now += 100ms;
        progress.update(34000, 3400);
    }
    // 12 340 of 34 000 ms after 1.1 s: 36 %, about 1.9 s left; then all of it after 1.25 s.
    const std::string first = "36%, 12.340 s of 34.000 s, 1234 frames, 0:01 elapsed, about 0:01 left";
    const std::string last = "100%, 34.000 s of 34.000 s, 3400 frames, 0:01 elapsed, about 0:00 left";
    // Clearing overwrites the line with blanks and returns to its start. The second line is longer
    // than the first, so it needs no padding to cover it.
    EXPECT_EQ(written(out), "\r" + first + "\r" + last + "\r" + std::string(last.size(), ' ') + "\r");
    std::fclose(out);
}

TEST(Progress, ALongerLineBeforeIsCoveredAndNothingShowsWhenDisabled)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    FakeClock clock;
    Progress progress(out, 100000, true, clock.function());
    clock.now += 2s;
    progress.update(99999, 10000);
    clock.now += 1s;
    progress.update(1, 1);
    // 99.999 % shows as 99: the share is cut, not rounded, so 100 % stands for finished work.
    const std::string longer = "99%, 99.999 s of 100.000 s, 10000 frames, 0:02 elapsed, about 0:00 left";
    // 3 s for 1 ms of 100000 ms leave 3 · 99999 = 299997 s, which is 83:19:57.
    const std::string shorter = "0%, 0.001 s of 100.000 s, 1 frame, 0:03 elapsed, about 83:19:57 left";
    ASSERT_LT(shorter.size(), longer.size());
    EXPECT_EQ(written(out), "\r" + longer + "\r" + shorter + std::string(longer.size() - shorter.size(), ' '));

    std::FILE* silent = std::tmpfile();
    Progress off(silent, 34000, false, clock.function());
    clock.now += 5s;
    off.update(1000, 10);
    off.finish();
    EXPECT_EQ(written(silent), "");
    std::fclose(silent);
    // This Progress outlives its file, so it is finished by hand while the file is still open.
    progress.finish();
    std::fclose(out);
}

TEST(Progress, PassesShareTheWorkAndTheTimeLeftIsTheTimeSoFarStretched)
{
    struct Case {
        // The pass counts from 0, and the share is (pass + atMs / 34000) / passes: for {1, 2} at
        // 17000 ms, (1 + 0.5) / 2 = 75 %. 90 s for three quarters leave 30 s.
        int pass, passes;
        std::int64_t atMs;
        std::chrono::milliseconds elapsed;
        std::string line;
    };
    const std::vector<Case> cases{
        // A quarter of one pass in 10 s: 30 s to go.
        {0, 1, 8500, 10s, "25%, 8.500 s of 34.000 s, 7 frames, 0:10 elapsed, about 0:30 left"},
        // Half of the second of two passes: three quarters of the work.
        {1, 2, 17000, 90s, "75%, 17.000 s of 34.000 s, 7 frames, 1:30 elapsed, about 0:30 left"},
        {0, 2, 34000, 3600s, "50%, 34.000 s of 34.000 s, 7 frames, 1:00:00 elapsed, about 1:00:00 left"},
        // Nothing done yet: no estimate.
        {0, 1, 0, 2s, "0%, 0.000 s of 34.000 s, 7 frames, 0:02 elapsed"},
    };
    for (const Case& c : cases) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        FakeClock clock;
        {
            // Gone before the file is closed: finishing writes to it.
            Progress progress(out, 34000, true, clock.function());
            progress.setPass(c.pass, c.passes);
            clock.now += c.elapsed;
            progress.update(c.atMs, 7);
            EXPECT_EQ(written(out), "\r" + c.line);
        }
        std::fclose(out);
    }
}

TEST(Progress, TheLastLineSaysWhatWasWritten)
{
    struct Case {
        std::vector<replay::WrittenOutput> outputs;
        std::string line;
    };
    // Sizes use decimal units, and the unit follows the rounded value: 999999 bytes are 1.0 MB,
    // not 1000.0 kB. An output without a duration shows no time, but one of 0 ms shows 0.000 s. A
    // folder gives its number of files first.
    const std::vector<Case> cases{
        {{{.path = "a.png", .bytes = 812, .frames = 1}}, "wrote a.png (812 B)"},
        {{{.path = "story.gif", .bytes = 1'234'567, .frames = 123, .durationMs = 34000}},
            "wrote story.gif (1.2 MB, 34.000 s, 123 frames)"},
        {{{.path = "s.webm", .bytes = 999'999, .frames = 1, .durationMs = 1500},
             {.path = "seq", .bytes = 5'000'000'000, .frames = 341, .durationMs = 34000, .folder = true}},
            "wrote s.webm (1.0 MB, 1.500 s, 1 frame), seq (341 files, 5.0 GB, 34.000 s)"},
        {{{.path = "one", .bytes = 1000, .frames = 1, .durationMs = 0, .folder = true}}, "wrote one (1 file, 1.0 kB, 0.000 s)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay::describeWritten(c.outputs), c.line);
}

TEST(Progress, BelongsOnATerminalOnlyAndNotWhenQuiet)
{
    std::FILE* file = std::tmpfile();
    EXPECT_FALSE(Progress::forTerminal(file));
    std::fclose(file);
    EXPECT_FALSE(Progress::forTerminal(nullptr));
    // Without a controlling terminal /dev/tty does not open, and this half of the test is left
    // out.
    if (std::FILE* tty = std::fopen("/dev/tty", "w")) {
        EXPECT_TRUE(Progress::forTerminal(tty));
        EXPECT_FALSE(Progress::forTerminal(tty, true));
        std::fclose(tty);
    }
}

} // namespace

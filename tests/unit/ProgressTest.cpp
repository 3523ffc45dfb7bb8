// The progress line: silent for short work and off a terminal, rewritten in
// place, cleared at the end.
#include "tools/replay/Progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using replay::Progress;
using namespace std::chrono_literals;

namespace {

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    Progress::Clock function()
    {
        return [this] { return now; };
    }
};

std::string written(std::FILE* file)
{
    std::fflush(file);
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
        Progress progress(out, 34000, true, clock.function());
        progress.update(500, 50);
        clock.now += 900ms;
        progress.update(12000, 1200);
        EXPECT_FALSE(progress.shown()); // short work says nothing
        clock.now += 200ms;
        progress.update(12340, 1234);
        EXPECT_TRUE(progress.shown());
        clock.now += 50ms;
        progress.update(12400, 1240); // too soon to redraw
        clock.now += 100ms;
        progress.update(34000, 3400);
    }
    EXPECT_EQ(written(out), "\r12.340 s of 34.000 s, 1234 frames"
                            "\r34.000 s of 34.000 s, 3400 frames"
                            "\r                                 \r");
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
    EXPECT_EQ(written(out), "\r99.999 s of 100.000 s, 10000 frames\r0.001 s of 100.000 s, 1 frame      ");

    std::FILE* silent = std::tmpfile();
    Progress off(silent, 34000, false, clock.function());
    clock.now += 5s;
    off.update(1000, 10);
    off.finish();
    EXPECT_EQ(written(silent), "");
    std::fclose(silent);
    progress.finish();
    std::fclose(out);
}

TEST(Progress, BelongsOnATerminalOnlyAndNotWhenQuiet)
{
    std::FILE* file = std::tmpfile();
    EXPECT_FALSE(Progress::forTerminal(file));
    std::fclose(file);
    EXPECT_FALSE(Progress::forTerminal(nullptr));
    if (std::FILE* tty = std::fopen("/dev/tty", "w")) {
        EXPECT_TRUE(Progress::forTerminal(tty));
        EXPECT_FALSE(Progress::forTerminal(tty, true));
        std::fclose(tty);
    }
}

} // namespace

// The loop pass by pass, as a browser page drives it: EventLoop::runDue()
// never waits, and says until when it has nothing to do.
#include "app/Trace.h"
#include "story/HeadlessStory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Reason = app::EventLoop::Idle::Reason;

std::vector<std::string> nominalTrace()
{
    std::ifstream in(std::string(PRECHOD_SOURCE_DIR) + "/tests/golden/trace-nominal.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Passes, and between them the clock set to the moment the last one asked
// for, as the page's timers do: the same trace as run() on the same clock.
TEST(LoopPass, PassesWithTheClockMovedBetweenThemPlayTheNominalStory)
{
    std::vector<std::string> lines;
    app::TraceRecorder trace(app::formatMs, [&](const std::string& line) { lines.push_back(line); },
        app::TraceRecorder::Moment::Due);
    story::HeadlessStory story({.changes = &trace});
    story.loop().addObserver(trace);
    const app::Time limit = story.origin() + app::milliseconds(34000);
    int passes = 0;
    for (;;) {
        const app::EventLoop::Idle idle = story.loop().runDue(limit);
        ++passes;
        if (idle.reason != Reason::Waiting)
            break;
        ASSERT_TRUE(idle.wakeAt);
        ASSERT_GT(*idle.wakeAt, story.clock().now()) << "a pass asked to come back at once";
        story.clock().advanceTo(*idle.wakeAt);
    }
    EXPECT_EQ(lines, nominalTrace());
    EXPECT_GT(passes, 100);
}

TEST(LoopPass, EachPassSaysWhyItReturned)
{
    const struct {
        const char* name;
        std::int64_t playedMs; // played by run() up to here first
        std::int64_t clockMs;  // then where the clock stands, after t = 0
        std::int64_t limitMs;  // -1: none
        bool closed;
        Reason reason;
        std::int64_t wakeMs;   // for Waiting: the moment asked for; -1: none
    } cases[] = {
        {"at t = 0, the first tick", 0, 0, -1, false, Reason::Waiting, 2500},
        {"at t = 0 with a later limit", 0, 0, 1000, false, Reason::Waiting, 1000},
        {"the walker's step after the next", 0, 2570, -1, false, Reason::Waiting, 2640},
        {"at the limit", 0, 2570, 2570, false, Reason::LimitReached, -1},
        {"past the limit", 0, 3000, 2570, false, Reason::LimitReached, -1},
        {"after \"Happy End\", once a second", 35000, 35000, -1, false, Reason::Waiting, 36000},
        {"closed", 0, 2570, -1, true, Reason::Closed, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::WindowEvents next;
        story::HeadlessStory story({.events = [&next] { return std::exchange(next, {}); }});
        story.runUntil(app::milliseconds(c.playedMs));
        story.clock().advanceTo(story.origin() + app::milliseconds(c.clockMs));
        next.closeRequested = c.closed;
        const std::optional<app::Time> limit
            = c.limitMs < 0 ? std::nullopt : std::optional(story.origin() + app::milliseconds(c.limitMs));
        const app::EventLoop::Idle idle = story.loop().runDue(limit);
        EXPECT_EQ(idle.reason, c.reason);
        if (c.wakeMs < 0)
            EXPECT_FALSE(idle.wakeAt);
        else
            EXPECT_EQ(idle.wakeAt, story.origin() + app::milliseconds(c.wakeMs));
    }
}

} // namespace

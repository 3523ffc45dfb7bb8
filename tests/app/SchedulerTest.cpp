// The scheduler's rules: when ticks fall due, which goes first, and what
// starting, restarting and stopping a timer do. The loop that takes its ticks
// is tested in EventLoopTest.cpp.
#include "app/Scheduler.h"
#include "scene/Components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::milliseconds;
using app::Scheduler;
using app::Time;

namespace {

// Timers of no form: the scheduler only hands them back, never ticks them.
scene::TTimer timerA;
scene::TTimer timerB;
scene::TTimer timerC;

std::string nameOf(const scene::TTimer* id)
{
    if (id == &timerA)
        return "A";
    if (id == &timerB)
        return "B";
    if (id == &timerC)
        return "C";
    return "?";
}

// Takes every tick due up to `until`, each exactly at its due moment, as a
// loop on an exact clock would, and lists them as "moment name".
std::vector<std::string> drain(Scheduler& scheduler, Time until)
{
    std::vector<std::string> ticks;
    while (auto next = scheduler.nextDue()) {
        if (*next > until)
            break;
        auto due = scheduler.takeDue(*next);
        if (!due) {
            ADD_FAILURE() << "nothing taken at the earliest due moment " << *next;
            break;
        }
        ticks.push_back(std::to_string(*next) + " " + nameOf(due->timer));
    }
    return ticks;
}

// The timer whose tick is taken at `now`, or none.
const scene::TTimer* taken(Scheduler& scheduler, Time now)
{
    const auto due = scheduler.takeDue(now);
    return due ? due->timer : nullptr;
}

TEST(Scheduler, DueMomentsCountFromTheStart)
{
    Scheduler s;
    s.start(timerA, 70, 30);
    EXPECT_EQ(s.nextDue(), 100);
    EXPECT_EQ(drain(s, 310), (std::vector<std::string>{"100 A", "170 A", "240 A", "310 A"}));
    // Handled late, the next tick still keeps to the schedule.
    EXPECT_EQ(taken(s, 385), &timerA);
    EXPECT_EQ(s.nextDue(), 450);
}

TEST(Scheduler, NothingIsDueBeforeItsMoment)
{
    Scheduler s;
    s.start(timerA, 100, 0);
    EXPECT_EQ(taken(s, 99), nullptr);
    EXPECT_EQ(s.nextDue(), 100);
    EXPECT_EQ(taken(s, 100), &timerA);
}

TEST(Scheduler, EarliestFirstAndTiesInStartOrder)
{
    Scheduler s;
    s.start(timerA, 30, 0);
    s.start(timerB, 20, 0);
    // At 60 both are due: A was started first.
    EXPECT_EQ(drain(s, 60), (std::vector<std::string>{"20 B", "30 A", "40 B", "60 A", "60 B"}));
}

TEST(Scheduler, StartOrderNotIdOrderDecidesTies)
{
    struct Case {
        std::vector<scene::TTimer*> starts;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{&timerA, &timerB, &timerC}, {"10 A", "10 B", "10 C"}},
        {{&timerC, &timerB, &timerA}, {"10 C", "10 B", "10 A"}},
        {{&timerB, &timerC, &timerA}, {"10 B", "10 C", "10 A"}},
    };
    for (const Case& c : cases) {
        Scheduler s;
        for (auto* timer : c.starts)
            s.start(*timer, 10, 0);
        EXPECT_EQ(drain(s, 10), c.expected);
    }
}

TEST(Scheduler, RestartMovesATimerBehindTheOthers)
{
    Scheduler s;
    s.start(timerA, 10, 0);
    s.start(timerB, 10, 0);
    s.start(timerA, 10, 0);
    EXPECT_EQ(drain(s, 20), (std::vector<std::string>{"10 B", "10 A", "20 B", "20 A"}));
}

TEST(Scheduler, StopDropsTheOutstandingTick)
{
    Scheduler s;
    s.start(timerA, 10, 0);
    s.start(timerB, 10, 0);
    EXPECT_EQ(taken(s, 10), &timerA);
    s.stop(timerB); // due at 10, not yet handled
    EXPECT_EQ(taken(s, 10), nullptr);
    EXPECT_EQ(s.nextDue(), 20);
    // Stopping a stopped timer does nothing.
    s.stop(timerB);
    EXPECT_EQ(drain(s, 20), std::vector<std::string>{"20 A"});
}

TEST(Scheduler, AtMostOneOutstandingTickAndNoMakingUp)
{
    struct Case {
        Time now;
        Time nextAfterwards;
    };
    // Started at 5 with 10: due 15, 25, 35, ...
    for (Case c : std::vector<Case>{{15, 25}, {24, 25}, {25, 35}, {99, 105}, {1005, 1015}}) {
        SCOPED_TRACE(c.now);
        Scheduler s;
        s.start(timerA, 10, 5);
        EXPECT_EQ(taken(s, c.now), &timerA);
        EXPECT_EQ(taken(s, c.now), nullptr);
        EXPECT_EQ(s.nextDue(), c.nextAfterwards);
    }
}

TEST(Scheduler, LateMomentHandsEachOverdueTimerOnceEarliestFirst)
{
    Scheduler s;
    s.start(timerA, 25, 0);
    s.start(timerB, 10, 0);
    EXPECT_EQ(taken(s, 100), &timerB);
    EXPECT_EQ(taken(s, 100), &timerA);
    EXPECT_EQ(taken(s, 100), nullptr);
    EXPECT_EQ(s.nextDue(), 110);
}

TEST(Scheduler, NothingRunningNothingDue)
{
    Scheduler s;
    EXPECT_EQ(s.nextDue(), std::nullopt);
    EXPECT_EQ(taken(s, 1'000'000), nullptr);
}

} // namespace

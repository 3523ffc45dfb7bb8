// A story is loaded and drawn before its session starts it: the timers that
// loading enables start when the session is made, in the order they were
// asked for, however long loading took.
#include "Story.h"

#include "app/StorySession.h"
#include "platform/headless/HeadlessBackend.h"
#include "prechod/TForm1.h"
#include "scene/Components.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::ms;

TEST(StorySession, TimersEnabledWhileLoadingStartWhenTheSessionIsMade)
{
    platform::headless::HeadlessBackend backend;
    app::PreparedStory prepared(prechod::createForm1, {.textEngine = &testing_support::sharedTextEngine()});
    // The first picture is there before any clock runs.
    const scene::FrameBuffer unstarted = testing_support::Story().frame;

    // Loading and the display's connection took 40 ms.
    backend.virtualClock().advanceTo(ms(40));
    app::StorySession session(backend, std::move(prepared));
    EXPECT_EQ(session.loop().origin(), ms(40));
    EXPECT_TRUE(session.frame() == unstarted);

    struct FirstTicks final : app::LoopObserver {
        std::map<std::string, app::Time> due; // each timer's first tick
        void tickBegins(const app::Tick& tick) override { due.emplace(tick.timer.Name(), tick.due); }
    } first;
    session.loop().addObserver(first);
    session.loop().run(ms(40 + 5000));
    // Timer1 (2500 ms) and Timer4 (5000 ms) are enabled in the description;
    // each counts from the session's start, not from when loading met it.
    EXPECT_EQ(first.due["Timer1"], ms(2540));
    EXPECT_EQ(first.due["Timer4"], ms(5040));
}

TEST(StorySession, HeldTimersPassOnStartsAndStopsInTheirOrderThenForward)
{
    struct Recording final : scene::TimerService {
        std::vector<std::string> calls;
        void startTimer(scene::TTimer& timer) override { calls.push_back("start " + timer.Name()); }
        void stopTimer(scene::TTimer& timer) override { calls.push_back("stop " + timer.Name()); }
    } loop;
    scene::TTimer a;
    a.setName("A");
    scene::TTimer b;
    b.setName("B");
    app::HeldTimers held;
    held.startTimer(a);
    held.startTimer(b);
    held.stopTimer(a);
    EXPECT_TRUE(loop.calls.empty());
    held.handTo(loop);
    held.startTimer(a);
    EXPECT_EQ(loop.calls, (std::vector<std::string>{"start A", "start B", "stop A", "start A"}));
}

} // namespace

// The story's time on a page the viewer may pause: it stands still while
// paused and goes on from there.
#include "platform/web/StoryTime.h"

#include <gtest/gtest.h>

namespace {

// Checks the mapping between the page's clock and the story's in both directions: story() turns a
// page moment into a story moment, page() turns it back, and pauses shift one against the other.
// Each test starts a clock of its own and hands it every moment as an argument, so no real time
// passes and the results are exact.
constexpr platform::web::StoryTime::Time ms(std::int64_t n) { return n * 1'000'000; }

TEST(StoryTime, UnpausedItIsThePagesTime)
{
    platform::web::StoryTime time;
    EXPECT_FALSE(time.paused());
    EXPECT_EQ(time.story(ms(1234)), ms(1234));
    EXPECT_EQ(time.page(ms(1234)), ms(1234));
}

TEST(StoryTime, PausedItStandsStillAndGoesOnFromThere)
{
    platform::web::StoryTime time;
    ASSERT_TRUE(time.pause(ms(5000)));
    EXPECT_TRUE(time.paused());
    EXPECT_EQ(time.story(ms(5000)), ms(5000));
    EXPECT_EQ(time.story(ms(12000)), ms(5000));
    ASSERT_TRUE(time.resume(ms(12000)));
    EXPECT_FALSE(time.paused());
    EXPECT_EQ(time.story(ms(12000)), ms(5000));
    // The pause lasted 12000 - 5000 = 7000 ms, so the page's 12070 is the story's 5070.
    EXPECT_EQ(time.story(ms(12070)), ms(5070));
    // A timer for the story's 5070 is armed on the page's clock.
    EXPECT_EQ(time.page(ms(5070)), ms(12070));
}

TEST(StoryTime, PausesAddUp)
{
    const struct {
        // The middle pause has no length: it must be accepted and add nothing.
        std::int64_t pause, resume;
    } stretches[] = {{1000, 1500}, {3000, 3000}, {4000, 10000}};
    platform::web::StoryTime time;
    std::int64_t pausedFor = 0;
    for (const auto& s : stretches) {
        ASSERT_TRUE(time.pause(ms(s.pause)));
        ASSERT_TRUE(time.resume(ms(s.resume)));
        pausedFor += s.resume - s.pause;
        EXPECT_EQ(time.story(ms(s.resume)), ms(s.resume - pausedFor));
    }
    EXPECT_EQ(pausedFor, 6500);
    EXPECT_EQ(time.story(ms(20000)), ms(13500));
    EXPECT_EQ(time.page(ms(13500)), ms(20000));
}

TEST(StoryTime, APauseWhilePausedOrAResumeWhileRunningChangesNothing)
{
    platform::web::StoryTime time;
    EXPECT_FALSE(time.resume(ms(100)));
    EXPECT_EQ(time.story(ms(200)), ms(200));
    ASSERT_TRUE(time.pause(ms(300)));
    // The refused pause must not move the start to 900, or the story would resume at 900 instead
    // of 300.
    EXPECT_FALSE(time.pause(ms(900)));
    ASSERT_TRUE(time.resume(ms(1300)));
    EXPECT_EQ(time.story(ms(1300)), ms(300));
}

TEST(StoryTime, AResumeBeforeThePausesMomentTakesNoTimeBack)
{
    platform::web::StoryTime time;
    ASSERT_TRUE(time.pause(ms(500)));
    EXPECT_EQ(time.story(ms(400)), ms(400));
    // The stretch is 400 - 500 = -100 ms and must count as zero; taken off as it is, it would put
    // the story at 700 when the page is at 600.
    ASSERT_TRUE(time.resume(ms(400)));
    EXPECT_EQ(time.story(ms(600)), ms(600));
}

} // namespace

// The story as drawn: the pixels of frames at chosen moments, every frame
// against the scene composed afresh, and the still picture at the end.
#include "Frames.h"
#include "Story.h"

#include "app/Trace.h"
#include "scene/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using namespace scene;
using prechod::TForm1;
using testing_support::sameFrame;
using testing_support::Story;

namespace {

// The whole client area composed from scratch, as no redraw area could miss it.
FrameBuffer composedAfresh(TForm1& form)
{
    FrameBuffer fresh(form.currentClientWidth(), form.currentClientHeight());
    redrawArea(form, fresh, form.clientRect());
    return fresh;
}

// What the frame should show given `beneath`, the same moment without the
// image: the picture drawn into `drawn` (on-screen, worked out by hand
// from the description and the picture's size), nearest-neighbour samples,
// and where a sample has the key colour `key`, what lies beneath. Elements
// drawn after the image are not predicted here: their pixels are taken from
// `shown`. `predicted` counts the pixels of the picture that were.
FrameBuffer withPictureOver(const FrameBuffer& beneath, const FrameBuffer& shown, TForm& form, const TImage& image,
    const Rect& drawn, TColor key, long& predicted)
{
    FrameBuffer out = beneath;
    std::vector<Rect> later;
    const auto& elements = form.elements();
    for (auto it = std::find(elements.begin(), elements.end(), &image) + 1; it != elements.end(); ++it)
        if ((*it)->Visible())
            later.push_back((*it)->box());
    const Picture& picture = *image.picture();
    const Rect visible = drawn.intersected(out.bounds());
    predicted = 0;
    for (auto y = visible.top; y < visible.bottom; ++y) {
        for (auto x = visible.left; x < visible.right; ++x) {
            const int px = static_cast<int>(x);
            const int py = static_cast<int>(y);
            if (std::any_of(later.begin(), later.end(), [&](const Rect& r) { return r.contains(x, y); })) {
                out.setPixel(px, py, shown.pixel(px, py));
                continue;
            }
            ++predicted;
            const auto sx = static_cast<int>((x - drawn.left) * picture.width() / drawn.width());
            const auto sy = static_cast<int>((y - drawn.top) * picture.height() / drawn.height());
            const TColor c = picture.color(sx, sy);
            if (c == key)
                continue;
            out.setPixel(px, py, toPixel(c));
        }
    }
    return out;
}

TEST(StoryFrames, LampsTurnGreenAt2500)
{
    struct Lamp {
        int x, y;
        TColor before, after;
    };
    const std::vector<Lamp> lamps{
        {140, 232, clRed, clBlack},   // Shape12, left red
        {140, 256, clBlack, clGreen}, // Shape13, left green
        {372, 64, clRed, clBlack},    // Shape15, right red
        {372, 88, clBlack, clGreen},  // Shape14, right green
    };
    Story story;
    story.runUntil(2499);
    for (const Lamp& l : lamps)
        EXPECT_EQ(story.frame.color(l.x, l.y), l.before) << l.x << "," << l.y;
    story.runUntil(2500);
    for (const Lamp& l : lamps)
        EXPECT_EQ(story.frame.color(l.x, l.y), l.after) << l.x << "," << l.y;
    story.runUntil(5000);
    for (const Lamp& l : lamps)
        EXPECT_EQ(story.frame.color(l.x, l.y), l.before) << l.x << "," << l.y;
}

TEST(StoryFrames, PicturesDrawnAtTheirPlacesWithWhiteSeeThrough)
{
    // The drawn size follows from the description and the pictures: the
    // walker's 100 x 100 pictures shrink, keeping their shape, into the
    // 89 x 81 box (81 x 81); the old man's 100 x 100 fits his 105 x 105 box
    // unscaled; the 150 x 60 knocked-down picture fits 153 x 81 unscaled; the
    // 150 x 60 run-over picture shrinks into 145 x 81 by its width (145 x 58).
    // Each is drawn at its box's top left corner. Every picture's bottom-left
    // pixel, its see-through colour, is white.
    struct Case {
        double moment;
        TImage* TForm1::*image;
        Rect drawn;
    };
    const std::vector<Case> cases{
        {2570, &TForm1::Image1, {92, 136, 173, 217}},
        {3970, &TForm1::Image1, {332, 136, 413, 217}}, // the last place before the turn
        {4040, &TForm1::Image2, {336, 136, 417, 217}}, // turned, at the right edge
        {8870, &TForm1::Image2, {108, 136, 189, 217}}, // the last place before the left turn
        {8940, &TForm1::Image1, {80, 136, 161, 217}},
        {22700, &TForm1::Image6, {184, 153, 284, 253}}, // the old man's last running place
        {22800, &TForm1::Image8, {152, 184, 302, 244}}, // knocked down
        {28100, &TForm1::Image6, {176, 120, 276, 220}}, // back on his feet
        {29700, &TForm1::Image10, {152, 184, 297, 242}}, // run over
        {32500, &TForm1::Image2, {80, 136, 161, 217}},  // the walker's exit
    };
    Story story;
    auto& f = *story.form;
    for (const Case& c : cases) {
        const std::string name = "picture-" + app::formatMs(testing_support::ms(c.moment));
        SCOPED_TRACE(name);
        story.runUntil(c.moment);
        TImage& image = *(f.*c.image);
        ASSERT_TRUE(image.Visible());
        ASSERT_TRUE(image.picture());
        EXPECT_EQ(image.Left(), c.drawn.left);
        EXPECT_EQ(image.Top(), c.drawn.top);
        const FrameBuffer shown = story.frame;
        // The same moment without the picture: whatever it is drawn over.
        image.setVisible(false);
        story.loop.run(story.clock.now());
        const FrameBuffer beneath = story.frame;
        EXPECT_FALSE(beneath == shown) << "the picture leaves no trace";
        long predicted = 0;
        const FrameBuffer expected = withPictureOver(beneath, shown, f, image, c.drawn, clWhite, predicted);
        EXPECT_TRUE(sameFrame(shown, expected, name));
        // Most of the picture is in plain view at each of these moments.
        EXPECT_GT(predicted, c.drawn.width() * c.drawn.height() / 2);
        // Nothing of it outside the drawn rectangle: the frame without the
        // picture differs from the one with it only inside.
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (!c.drawn.contains(x, y)) {
                    ASSERT_EQ(shown.pixel(x, y), beneath.pixel(x, y)) << "outside the picture at " << x << "," << y;
                }
            }
        }
        image.setVisible(true);
        story.loop.run(story.clock.now());
        EXPECT_TRUE(sameFrame(story.frame, shown, name + "-again"));
    }
}

TEST(StoryFrames, KnockedDownOldManIsUnscaled)
{
    Story story;
    story.runUntil(22800);
    const TImage& image = *story.form->Image8;
    ASSERT_TRUE(image.picture());
    EXPECT_EQ(image.picture()->width(), 150);
    EXPECT_EQ(image.picture()->height(), 60);
    EXPECT_EQ(image.drawnRect(), (Rect{0, 0, 150, 60}));
    EXPECT_FALSE(story.form->Image6->Visible());
}

TEST(StoryFrames, WalkerSeenOnlyOnTheCrossing)
{
    Story story;
    auto& f = *story.form;
    int seenGoing = 0;
    int seenComing = 0;
    story.hooks.afterTick = [&](app::Time t, TTimer&) {
        if (t >= testing_support::ms(20000))
            return;
        if (f.Image1->Visible()) {
            ++seenGoing;
            const int left = f.Image1->Left();
            EXPECT_TRUE(left >= 80 && left <= 332 && (left - 80) % 12 == 0) << "Image1 at " << left;
        }
        if (f.Image2->Visible()) {
            ++seenComing;
            const int left = f.Image2->Left();
            EXPECT_TRUE(left >= 108 && left <= 336 && (336 - left) % 12 == 0) << "Image2 at " << left;
        }
        EXPECT_NE(f.Image1->Visible(), f.Image2->Visible()) << "exactly one of his pictures";
    };
    story.runUntil(19999);
    // Both of his pictures were seen, each over one crossing at least.
    EXPECT_GT(seenGoing, (332 - 80) / 12);
    EXPECT_GT(seenComing, (336 - 108) / 12);
}

// Every handler call's end state is drawn completely: the incrementally
// redrawn frame never differs from the scene composed afresh.
void expectEveryFrameComplete(app::Duration granularity, double until)
{
    Story story(granularity);
    auto& f = *story.form;
    int checked = 0;
    bool failed = false;
    auto check = [&](app::Time t) {
        if (failed)
            return;
        const std::string name = "frame-" + std::to_string(granularity) + "-" + app::formatMs(t);
        auto result = sameFrame(story.frame, composedAfresh(f), name);
        EXPECT_TRUE(result) << "at " << app::formatMs(t);
        failed = !result;
        ++checked;
    };
    // Before each tick the previous one has been drawn.
    story.hooks.beforeTick = [&](app::Time t, TTimer&) { check(t); };
    story.runUntil(until);
    check(story.clock.now());
    EXPECT_GT(checked, 500);
}

TEST(StoryFrames, EveryFrameEqualsTheSceneComposedAfresh)
{
    expectEveryFrameComplete(0, 34000);
}

TEST(StoryFrames, EveryFrameEqualsTheSceneComposedAfreshOnACoarseClock)
{
    expectEveryFrameComplete(15'625'000, 36000);
}

TEST(StoryFrames, HappyEndCoversTheWindowAndNothingChangesAfterwards)
{
    Story story;
    auto& f = *story.form;
    story.runUntil(33810);
    EXPECT_EQ(story.frame.color(10, 10), clGreen);
    EXPECT_EQ(story.frame.color(200, 10), clBlack); // the road

    story.runUntil(33820);
    ASSERT_TRUE(f.Label7->Visible());
    const FrameBuffer happyEnd = story.frame;
    int text = 0;
    for (int y = 0; y < happyEnd.height(); ++y) {
        for (int x = 0; x < happyEnd.width(); ++x) {
            const TColor c = happyEnd.color(x, y);
            ASSERT_TRUE(c == clWhite || c == clTeal) << x << "," << y << ": " << c;
            text += c == clTeal;
        }
    }
    EXPECT_GT(text, 1000);
    EXPECT_TRUE(sameFrame(happyEnd, composedAfresh(f), "happy-end"));

    const std::size_t presented = story.presented.rects;
    for (double t : {33830.0, 34000.0, 40000.0, 60000.0}) {
        story.runUntil(t);
        EXPECT_TRUE(sameFrame(story.frame, happyEnd, "happy-end-" + app::formatMs(testing_support::ms(t))));
        EXPECT_EQ(story.presented.rects, presented) << "presented again by " << t;
        EXPECT_TRUE(f.region().empty());
    }
    EXPECT_EQ(f.Image11->Top(), -752 + 8 * 2750);
    EXPECT_TRUE(f.Timer7->running());
}

TEST(WrapAround, PlainAdditionWrapsAtTheEndsOfTheRange)
{
    struct Case {
        std::int32_t a, b, sum;
    };
    const std::vector<Case> cases{
        {INT32_MAX, 1, INT32_MIN},
        {INT32_MAX - 50, 100, INT32_MIN + 49},
        {INT32_MIN, -5, INT32_MAX - 4},
        {INT32_MIN + 2, -5, INT32_MAX - 2},
        {-96, 5, -91},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(WrapAround, EndingMovesPastTheRangeUnseen)
{
    Story story;
    auto& f = *story.form;
    story.runUntil(33820);
    f.Image9->setTop(INT32_MAX - 50);
    f.Image2->setLeft(INT32_MIN + 2);
    f.Image11->setTop(INT32_MAX - 3);
    story.loop.run(story.clock.now());
    const FrameBuffer happyEnd = story.frame;
    const std::size_t presented = story.presented.rects;

    story.runUntil(33830);
    EXPECT_EQ(f.Image9->Top(), INT32_MIN + 49);
    EXPECT_EQ(f.Image2->Left(), INT32_MAX - 2);
    EXPECT_EQ(f.Image11->Top(), INT32_MIN + 4);
    story.runUntil(33840);
    EXPECT_EQ(f.Image9->Top(), INT32_MIN + 149);
    EXPECT_EQ(f.Image2->Left(), INT32_MAX - 7);
    EXPECT_EQ(f.Image11->Top(), INT32_MIN + 12);
    EXPECT_TRUE(sameFrame(story.frame, happyEnd, "wrapped"));
    EXPECT_EQ(story.presented.rects, presented);
}

TEST(WrapAround, PicturesThatWrapAreNotDrawn)
{
    // Before the caption covers everything: pictures at the ends of the
    // range lie far outside the window, before and after they wrap.
    Story story;
    auto& f = *story.form;
    story.runUntil(32600);
    const FrameBuffer before = story.frame;
    f.Image9->setTop(INT32_MAX - 50);
    f.Image2->setLeft(INT32_MIN + 2);
    f.Image11->setTop(INT32_MAX - 3);
    story.loop.run(story.clock.now());
    EXPECT_FALSE(before == story.frame) << "the aeroplane left its place";
    EXPECT_TRUE(sameFrame(story.frame, composedAfresh(f), "range-ends"));
    story.runUntil(32610);
    EXPECT_EQ(f.Image9->Top(), INT32_MIN + 49);
    EXPECT_EQ(f.Image2->Left(), INT32_MAX - 2);
    EXPECT_EQ(f.Image11->Top(), INT32_MIN + 4);
    EXPECT_FALSE(f.Label7->Visible());
    EXPECT_TRUE(sameFrame(story.frame, composedAfresh(f), "range-ends-wrapped"));
}

} // namespace

// The scene as loaded and first drawn: places, colours, the pixels where
// shapes meet, and the rules of the redraw area.
#include "Frames.h"
#include "Story.h"

#include "scene/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scene;
using testing_support::sameFrame;
using testing_support::Story;

namespace {

TEST(StaticScene, LoadedElementsAndTimers)
{
    Story story;
    auto& f = *story.form;
    ASSERT_EQ(f.elements().size(), 33u);
    ASSERT_EQ(f.components().size(), 40u);
    EXPECT_EQ(f.currentClientWidth(), 536);
    EXPECT_EQ(f.currentClientHeight(), 403);
    EXPECT_EQ(f.Caption, "Form1");
    EXPECT_EQ(f.Left, 200);
    EXPECT_EQ(f.Top, 126);

    std::vector<std::string> visible;
    for (auto* e : f.elements())
        if (e->Visible())
            visible.push_back(e->Name());
    std::vector<std::string> expected;
    for (int i = 1; i <= 15; ++i)
        expected.push_back("Shape" + std::to_string(i));
    expected.push_back("Image1");
    expected.push_back("Image3");
    EXPECT_EQ(visible, expected);

    EXPECT_EQ(f.Shape12->BrushColor(), clRed);
    EXPECT_EQ(f.Shape15->BrushColor(), clRed);
    EXPECT_EQ(f.Shape13->BrushColor(), clBlack);
    EXPECT_EQ(f.Shape14->BrushColor(), clBlack);
    EXPECT_EQ(f.Shape2->BrushColor(), clWhite);

    // Places outside the client area are kept as stored.
    EXPECT_EQ(f.Image11->Left(), -88);
    EXPECT_EQ(f.Image11->Top(), -752);
    EXPECT_EQ(f.Image7->Top(), -96);
    EXPECT_EQ(f.Shape1->Height(), 409);

    struct TimerRow {
        TTimer* timer;
        std::uint32_t interval;
        bool enabled;
    };
    for (auto [timer, interval, enabled] : std::vector<TimerRow>{{f.Timer1, 2500, true}, {f.Timer2, 70, false},
             {f.Timer3, 70, false}, {f.Timer4, 5000, true}, {f.Timer5, 100, false}, {f.Timer6, 100, false},
             {f.Timer7, 10, false}}) {
        SCOPED_TRACE(timer->Name());
        EXPECT_EQ(timer->Interval(), interval);
        EXPECT_EQ(timer->Enabled(), enabled);
        EXPECT_EQ(timer->running(), enabled);
    }
}

TEST(StaticScene, DrawingOrderIsStoredOrder)
{
    Story story;
    std::vector<std::string> names;
    for (auto* e : story.form->elements())
        names.push_back(e->Name());
    const std::vector<std::string> expected{"Shape1", "Shape2", "Shape3", "Shape4", "Shape5", "Shape6", "Shape7",
        "Shape8", "Shape9", "Shape10", "Shape11", "Shape12", "Shape13", "Shape14", "Shape15", "Image1", "Image2",
        "Label1", "Image3", "Label2", "Image4", "Image5", "Label3", "Image6", "Label4", "Label5", "Image8", "Image7",
        "Label6", "Image10", "Image9", "Image11", "Label7"};
    EXPECT_EQ(names, expected);
}

TEST(StaticScene, ZebraBarsOnTheRoad)
{
    Story story;
    const FrameBuffer& fb = story.frame;
    const int bars[][2] = {{177, 199}, {209, 231}, {241, 263}, {273, 295}, {305, 327}, {337, 351}};
    for (int y : {153, 200, 255}) {
        for (int x = 177; x <= 352; ++x) {
            bool inBar = false;
            for (auto& b : bars)
                inBar |= x >= b[0] && x <= b[1];
            ASSERT_EQ(fb.color(x, y), inBar ? clWhite : clBlack) << "x " << x << " y " << y;
        }
    }
    // The outlines merge with the road above and below the bars.
    for (int x = 176; x <= 352; ++x) {
        EXPECT_EQ(fb.color(x, 152), clBlack) << x;
        EXPECT_EQ(fb.color(x, 256), clBlack) << x;
    }
    // The road runs to the bottom edge; green on both sides.
    EXPECT_EQ(fb.color(176, 402), clBlack);
    EXPECT_EQ(fb.color(352, 402), clBlack);
    EXPECT_EQ(fb.color(175, 402), clGreen);
    EXPECT_EQ(fb.color(353, 0), clGreen);
}

TEST(StaticScene, SignalsWithRedLampsLit)
{
    Story story;
    const FrameBuffer& fb = story.frame;
    // Right signal: housing outline shares column 352 with the road.
    EXPECT_EQ(fb.color(352, 60), clBlack);
    EXPECT_EQ(fb.color(392, 60), clBlack);
    // Silver around the lamps.
    for (int y = 49; y <= 103; ++y) {
        for (int x : {353, 359, 385, 391})
            EXPECT_EQ(fb.color(x, y), clSilver) << x << "," << y;
    }
    for (int x = 353; x <= 391; ++x) {
        for (int y : {49, 51, 101, 103})
            EXPECT_EQ(fb.color(x, y), clSilver) << x << "," << y;
    }
    // Lamp circles: outline at the square's sides, fill inside.
    // Shape15 (red, circle rows 52-76) and Shape14 (black, rows 76-100).
    EXPECT_EQ(fb.color(372, 52), clBlack);  // top of the red lamp's circle
    EXPECT_EQ(fb.color(372, 64), clRed);    // its centre
    EXPECT_EQ(fb.color(360, 64), clBlack);  // left side
    EXPECT_EQ(fb.color(384, 64), clBlack);  // right side
    EXPECT_EQ(fb.color(372, 76), clBlack);  // where the circles touch
    EXPECT_EQ(fb.color(372, 88), clBlack);  // dark green lamp
    EXPECT_EQ(fb.color(360, 52), clSilver); // square's corner, outside the circle
    // Left signal: Shape12 red (rows 220-244), Shape13 dark (244-268).
    EXPECT_EQ(fb.color(140, 232), clRed);
    EXPECT_EQ(fb.color(140, 220), clBlack);
    EXPECT_EQ(fb.color(140, 244), clBlack);
    EXPECT_EQ(fb.color(140, 256), clBlack);
    EXPECT_EQ(fb.color(128, 220), clSilver);
    for (int y = 217; y <= 219; ++y)
        EXPECT_EQ(fb.color(121, y), clSilver);
    for (int x = 121; x <= 159; ++x)
        EXPECT_EQ(fb.color(x, 270), clSilver) << x;
    // Posts: silver inside, black outlines.
    EXPECT_EQ(fb.color(140, 300), clSilver);
    EXPECT_EQ(fb.color(136, 300), clBlack);
    EXPECT_EQ(fb.color(140, 352), clBlack);
    EXPECT_EQ(fb.color(140, 353), clGreen);
    EXPECT_EQ(fb.color(372, 150), clSilver);
    EXPECT_EQ(fb.color(372, 184), clBlack);
}

TEST(StaticScene, LampCircleIsSymmetricAndTouchesItsSquare)
{
    Story story;
    const FrameBuffer& fb = story.frame;
    // Shape12's square: columns 128-152, rows 220-244.
    int topRow = -1;
    for (int y = 217; y <= 248 && topRow < 0; ++y) // row 216 is the housing's outline
        if (fb.color(140, y) == clBlack)
            topRow = y;
    EXPECT_EQ(topRow, 220);
    for (int dy = 0; dy <= 24; ++dy) {
        for (int dx = 0; dx <= 24; ++dx) {
            TColor c = fb.color(128 + dx, 220 + dy);
            EXPECT_EQ(c, fb.color(152 - dx, 220 + dy)) << dx << "," << dy;
            if (dy < 24) { // the lower lamp is drawn over the bottom row
                EXPECT_EQ(c, fb.color(128 + dy, 220 + dx)) << "transposed " << dx << "," << dy;
            }
        }
    }
    EXPECT_EQ(fb.color(128, 232), clBlack);
    EXPECT_EQ(fb.color(152, 232), clBlack);
}

// A colour the scene never shows: a pixel that a redraw leaves alone keeps it.
constexpr TColor kSentinel = 0x5A01A5;

bool showsColor(const FrameBuffer& fb, TColor c)
{
    for (int y = 0; y < fb.height(); ++y) {
        for (int x = 0; x < fb.width(); ++x) {
            if (fb.color(x, y) == c)
                return true;
        }
    }
    return false;
}

TEST(StaticScene, RedrawOfLargerAreaGivesSamePicture)
{
    Story story;
    const FrameBuffer& shown = story.frame;
    ASSERT_FALSE(showsColor(shown, kSentinel));

    // The whole client area composed over the sentinel: every pixel is drawn
    // again, as it was.
    FrameBuffer again(shown.width(), shown.height(), kSentinel);
    redrawArea(*story.form, again, story.form->clientRect());
    EXPECT_TRUE(sameFrame(again, shown, "larger-area"));

    // A stripe: drawn as it was inside, nothing touched outside.
    const Rect stripe{200, 150, 260, 300};
    FrameBuffer partial(shown.width(), shown.height(), kSentinel);
    redrawArea(*story.form, partial, stripe);
    FrameBuffer expected(shown.width(), shown.height(), kSentinel);
    for (auto y = stripe.top; y < stripe.bottom; ++y) {
        for (auto x = stripe.left; x < stripe.right; ++x)
            expected.setPixel(static_cast<int>(x), static_cast<int>(y), shown.pixel(static_cast<int>(x), static_cast<int>(y)));
    }
    EXPECT_TRUE(sameFrame(partial, expected, "stripe"));
}

TEST(Marking, OnlyEffectiveChangesOfVisibleElementsMark)
{
    Story story;
    auto& f = *story.form;
    f.region().clear();
    f.Shape12->setBrushColor(clRed);
    f.Shape12->setVisible(true);
    f.Image1->setLeft(80);
    EXPECT_TRUE(f.region().empty());

    f.Image2->setLeft(500); // hidden
    f.Label1->setTop(10);
    EXPECT_TRUE(f.region().empty());

    f.Shape12->setBrushColor(clGreen);
    ASSERT_EQ(f.region().rects().size(), 1u);
    EXPECT_EQ(f.region().bounds(), (Rect{128, 216, 153, 249}));
    f.region().clear();

    f.Image1->setLeft(92);
    EXPECT_EQ(f.region().bounds(), (Rect{80, 136, 181, 217}));
    f.region().clear();

    // A box wholly outside the client area marks nothing.
    f.Image11->setVisible(true);
    f.Image11->setTop(-2000);
    f.region().clear();
    f.Image11->setTop(-3000);
    EXPECT_TRUE(f.region().empty());
}

// A see-through picture that comes, goes or moves changes only the columns
// its pixels cover, at the old place and the new: the redraw area's rows say
// so, and composing only those gives, step by step, the picture a redraw of
// the whole client area gives.
TEST(Marking, MovesComposeOnlyWhatThePicturePaints)
{
    Story story;
    auto& f = *story.form;
    story.loop.run(0);
    struct Step {
        const char* what;
        void (*change)(prechod::TForm1&);
    };
    const Step steps[] = {
        {"the aeroplane shown at its first place", [](prechod::TForm1& f) { f.Image11->setVisible(true); }},
        {"the aeroplane a step down", [](prechod::TForm1& f) { f.Image11->setTop(f.Image11->Top() + 8); }},
        {"the aeroplane with its see-through top in view", [](prechod::TForm1& f) { f.Image11->setTop(-200); }},
        {"and a step further", [](prechod::TForm1& f) { f.Image11->setTop(-192); }},
        {"the walker a step on beneath it", [](prechod::TForm1& f) { f.Image1->setLeft(f.Image1->Left() + 12); }},
        {"the walker and a lamp at once", [](prechod::TForm1& f) {
             f.Image1->setLeft(f.Image1->Left() + 12);
             f.Shape12->setBrushColor(clGreen);
         }},
        {"the aeroplane across the lamp", [](prechod::TForm1& f) { f.Image11->setTop(-400); }},
        {"the aeroplane and the walker hidden", [](prechod::TForm1& f) {
             f.Image11->setVisible(false);
             f.Image1->setVisible(false);
         }},
        {"another walker shown", [](prechod::TForm1& f) { f.Image5->setVisible(true); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(f);
        const Rect bounds = f.region().bounds();
        redrawMarked(f, story.frame);
        FrameBuffer whole(story.frame.width(), story.frame.height(), kSentinel);
        redrawArea(f, whole, f.clientRect());
        EXPECT_TRUE(sameFrame(story.frame, whole, "moves"));
        EXPECT_FALSE(bounds.empty());
    }

    // A step at a place where the aeroplane's box reaches row 20 and its
    // pixels do not: nothing of that row is to be composed, though the
    // rectangle holds it.
    f.Image11->setTop(-108);
    f.Image11->setVisible(true);
    f.region().clear();
    f.Image11->setTop(-100);
    ASSERT_EQ(f.region().rects().size(), 1u);
    EXPECT_TRUE(f.region().rects()[0].contains(Rect{0, 20, 465, 21}));
    EXPECT_TRUE(f.region().columns(20).empty());
    // Lower down, between the tail and the wings, only the body.
    const Region::Columns body = f.region().columns(250);
    EXPECT_GT(body.begin, 150);
    EXPECT_LT(body.end, 260);
    EXPECT_FALSE(body.empty());
}

// What the loop presents says, row by row, which columns can have changed:
// a presenter that compares (the page's) looks at only those. Over the
// whole story, every pixel that differs from the last present lies in them,
// and the aeroplane's steps are presented with rows narrower than their
// rectangles.
TEST(Marking, PresentedRowsHoldEveryPixelThatChanged)
{
    Story story;
    FrameBuffer shown = story.frame;
    int presents = 0;
    int narrowed = 0;
    std::string wrong;
    story.backend.presentTo([&](const FrameBuffer& frame, const Region& damage) {
        ++presents;
        std::int64_t inRects = 0;
        std::int64_t inRows = 0;
        for (const Rect& r : damage.rects()) {
            inRects += r.width() * r.height();
            for (std::int64_t y = r.top; y < r.bottom; ++y) {
                const Region::Columns c = damage.columns(y);
                inRows += std::max<std::int64_t>(0, std::min(c.end, r.right) - std::max(c.begin, r.left));
            }
        }
        narrowed += inRows < inRects;
        for (int y = 0; y < frame.height() && wrong.empty(); ++y) {
            const Region::Columns c = damage.columns(y);
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.row(y)[x] == shown.row(y)[x])
                    continue;
                const Rect pixel{x, y, x + 1, y + 1};
                const bool inARect = std::any_of(damage.rects().begin(), damage.rects().end(),
                    [&pixel](const Rect& r) { return r.contains(pixel); });
                if (!inARect || x < c.begin || x >= c.end) {
                    wrong = "present " + std::to_string(presents) + ": pixel " + std::to_string(x) + "," + std::to_string(y);
                    break;
                }
            }
        }
        shown = frame;
    });
    for (double t = 0; t <= 34500; t += 10)
        story.runUntil(t);
    EXPECT_EQ(wrong, "") << "changed outside what was presented";
    EXPECT_GT(presents, 400);
    EXPECT_GT(narrowed, 100);
}

TEST(Marking, Label7CoversTheClientAreaWhenShown)
{
    Story story;
    auto& f = *story.form;
    f.region().clear();
    f.Label7->setVisible(true);
    EXPECT_EQ(f.region().bounds(), (Rect{0, 0, 536, 403}));
    EXPECT_EQ(f.Label7->box(), (Rect{0, 0, 536, 403}));
    story.loop.run(0);
    // Beneath it, moves change nothing that can be seen.
    f.Image1->setLeft(200);
    f.Shape12->setBrushColor(clGreen);
    EXPECT_TRUE(f.region().empty());
    // It follows the window's size.
    story.nextEvents.resized = std::make_pair(700, 500);
    story.loop.run(0);
    EXPECT_EQ(f.Label7->box(), (Rect{0, 0, 700, 500}));
    EXPECT_EQ(story.frame.width(), 700);
    EXPECT_EQ(story.frame.color(650, 450), clWhite);
}

TEST(Labels, SizeThemselvesToTheirCaptions)
{
    Story story;
    auto& f = *story.form;
    for (TLabel* label : {f.Label1, f.Label2, f.Label3, f.Label5, f.Label6}) {
        SCOPED_TRACE(label->Name());
        auto m = testing_support::sharedTextEngine().measure(label->fontKey(), label->Caption());
        EXPECT_EQ(label->Width(), m.width);
        EXPECT_EQ(label->Height(), m.lineHeight);
        EXPECT_GT(label->Height(), 19);
        EXPECT_LT(label->Height(), 30);
    }
    EXPECT_GT(f.Label4->Height(), 32);
}

TEST(Labels, OpaqueLabelFillsItsBoxAndDrawsWhiteText)
{
    Story story;
    auto& f = *story.form;
    f.Label1->setVisible(true);
    story.loop.run(0);
    Rect box = f.Label1->box();
    int white = 0;
    for (auto y = box.top; y < box.bottom; ++y)
        for (auto x = box.left; x < box.right; ++x) {
            TColor c = story.frame.color(int(x), int(y));
            ASSERT_TRUE(c == clWhite || c == clGreen) << x << "," << y;
            white += c == clWhite;
        }
    EXPECT_GT(white, 50);
    f.Label1->setVisible(false);
    story.loop.run(0);
    for (auto y = box.top; y < box.bottom; ++y)
        for (auto x = box.left; x < box.right; ++x)
            ASSERT_NE(story.frame.color(int(x), int(y)), clWhite);
}

} // namespace

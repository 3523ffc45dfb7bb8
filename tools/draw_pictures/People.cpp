#include "Pictures.h"

namespace pictures {

namespace {

// The handle's line in the standing picture: from above his right shoulder,
// through his hand, down to the broom head at his feet.
constexpr Point kHandleTop { 12.5, 39 };

constexpr Point kStandingHand { 26, 52.5 };

constexpr Point kHandleBottom { 54, 80 };

enum class Mood { Grumpy, Shouting };

void drawOldManBody(Canvas& c, Mood mood)
{
    // Shoes peep out under the coat and reach the bottom edge.
    c.paint(c.ellipse({ 37, 100 }, 9, 6.5), Purple, Black, 1);
    c.paint(c.ellipse({ 56, 100 }, 9, 6.5), Purple, Black, 1);
    // Long coat, buttoned down the middle.
    c.paint(c.polygon({ { 36, 37 }, { 57, 37 }, { 61, 43 }, { 64, 95 }, { 29, 95 }, { 32, 43 } }), Gray, Black, 2);
    c.fill(c.line(46, 44, 46, 93), Black);
    for (int y : { 50, 60, 70 })
        c.fill(c.rect(48, y, 50, y + 2), Black);
    // His left arm hangs at his side.
    c.paint(c.stroke({ { 57, 42 }, { 61, 56 }, { 61, 66 } }, 4), Gray, Black, 2);
    c.paint(c.ellipse({ 61, 69.5 }, 3, 3), Yellow, Black, 1);
    // Face: eyes, nose, and a mouth that grumbles or shouts.
    c.paint(c.ellipse({ 46.5, 30 }, 8.5, 8.5), Yellow, Black, 1.5);
    c.fill(c.rect(42, 26, 44, 29), Black);
    c.fill(c.rect(49, 26, 51, 29), Black);
    c.fill(c.line(46, 30, 46, 32), Black);
    if (mood == Mood::Grumpy)
        c.fill(c.line(43, 35, 44, 34) | c.line(44, 34, 49, 34) | c.line(49, 34, 50, 35), Black);
    else
        c.fill(c.ellipse({ 46.5, 34.5 }, 3, 2), Black);
}

// Grey crown over a wide black brim.
void drawOldManHat(Canvas& c)
{
    c.paint(c.rect(37, 13, 56, 20), Gray, Black, 2);
    c.fill(c.rect(31, 19, 62, 23), Black);
}

// The broom swung level over his head: the handle passes behind the hat and
// the twigs fan out at the far end.
void drawRaisedBroom(Canvas& c)
{
    c.paint(c.stroke({ { 10, 18.5 }, { 75, 16.5 } }, 2.8), Maroon, Black, 1);
    for (int i = 0; i <= 12; ++i) {
        int tipY = 4 + (25 * i + 6) / 12;
        c.fill(c.line(76, 14 + i / 2, 93 - std::abs(i - 6) / 3, tipY), Maroon);
        c.fill(c.line(76, 15 + i / 2, 86, 15 + i / 2 + (tipY - 16) / 2), Maroon);
    }
    c.fill(c.stroke({ { 75, 13 }, { 75, 21 } }, 1.6), Black);
}

// Broom head standing on the floor: bristles spread under the binding, with
// black twig lines and ragged ends.
void drawBroomHead(Canvas& c)
{
    Mask head = c.polygon({ { 49.5, 79 }, { 57.5, 75.5 }, { 62, 80 }, { 75, 95 }, { 75, 100 }, { 49, 100 }, { 49, 84 } });
    c.paint(head, Yellow, Black, 1.5);
    for (int i = 0; i < 6; ++i)
        c.fill(c.line(52 + 2 * i, 81 + i / 2, 51 + 4 * i, 98), Black);
    c.fill(c.stroke({ { 50.5, 79.5 }, { 57.5, 76.5 } }, 2), Black);
}

} // namespace

// Walker, seen from the side, walking to the right.
Canvas drawWalker(FrontArm arm)
{
    Canvas c(100, 100);
    const double rim = 2.5;
    // Back arm and hand, half hidden behind the body.
    c.paint(c.stroke({ { 46, 20 }, { 36, 44 } }, 4.5), Blue, Black, rim);
    c.fill(c.ellipse({ 34.5, 47.5 }, 4.5, 4), Black);
    // Back leg reaching to the lower left; the foot rolls onto its toes.
    c.paint(c.stroke({ { 45, 50 }, { 33, 67 }, { 21, 82 } }, 7.5), Blue, Black, rim);
    c.fill(c.polygon({ { 3, 85 }, { 10, 80 }, { 21, 80 }, { 31, 86 }, { 38, 92 }, { 40, 96 }, { 37, 98 },
               { 24, 98 }, { 10, 95 }, { 2, 91 } }),
        Black);
    // Front leg reaching to the lower right, heel down.
    c.paint(c.stroke({ { 52, 50 }, { 58, 66 }, { 60, 80 } }, 7.5), Blue, Black, rim);
    c.fill(c.polygon({ { 48, 83 }, { 50, 81 }, { 64, 81 }, { 76, 83 }, { 84, 86 }, { 87, 89 }, { 86, 92 },
               { 83, 93 }, { 48, 93 } }),
        Black);
    // Body, leaning into the stride.
    c.paint(c.polygon({ { 43, 13 }, { 61, 13 }, { 64, 17 }, { 63, 58 }, { 37, 58 }, { 39, 17 } }), Blue, Black, rim);
    // Head: a grey block in a thick rim.
    c.paint(c.rect(39, 1, 63, 13), Gray, Black, 3);
    if (arm == FrontArm::Hanging) {
        c.paint(c.stroke({ { 55, 19 }, { 59, 34 }, { 64, 46 } }, 5), Blue, Black, rim);
        c.fill(c.ellipse({ 66, 52.5 }, 6, 4.5), Black);
        c.fill(c.rect(65, 52, 68, 53), White);
    } else {
        // Raised forward; an open hand with spread fingers beside the head.
        c.paint(c.stroke({ { 55, 24 }, { 63, 20 }, { 68, 18 } }, 5), Blue, Black, rim);
        Mask hand = c.ellipse({ 73, 14.5 }, 5.5, 5.5);
        hand |= c.stroke({ { 72, 14 }, { 68.5, 5 } }, 2);
        hand |= c.stroke({ { 73, 14 }, { 73.5, 4.5 } }, 2);
        hand |= c.stroke({ { 73, 14 }, { 78.5, 5.5 } }, 2);
        hand |= c.stroke({ { 73, 14 }, { 81.5, 10 } }, 2);
        hand |= c.stroke({ { 73, 15 }, { 81.5, 19 } }, 2);
        c.paint(hand, Yellow, Black, 1);
    }
    return c;
}

// Old man with a broom, seen from the front.
Canvas drawOldMan(OldManPose pose)
{
    Canvas c(100, 100);
    drawOldManBody(c, pose == OldManPose::Charging ? Mood::Shouting : Mood::Grumpy);
    if (pose == OldManPose::Charging) {
        drawRaisedBroom(c);
        drawOldManHat(c);
        // His right arm raised high in a loop beside the head.
        c.paint(c.stroke({ { 36, 42 }, { 25, 35 }, { 25, 25 }, { 30, 19 } }, 4), Gray, Black, 2);
        c.paint(c.ellipse({ 31, 18.5 }, 3.5, 3.5), Yellow, Black, 1);
        return c;
    }
    drawOldManHat(c);
    // Handle first, then the sleeve and hand that hold it.
    Point handleEnd = pose == OldManPose::Standing ? kHandleBottom : kStandingHand;
    c.paint(c.stroke({ kHandleTop, handleEnd }, 2.8), Maroon, Black, 1);
    c.paint(c.stroke({ { 37, 42 }, { 29, 51 } }, 4.5), Gray, Black, 2);
    c.paint(c.ellipse(kStandingHand, 3.5, 3.5), Yellow, Black, 1);
    drawBroomHead(c);
    return c;
}

// Old man knocked down, lying on his back along the road, head to the left,
// arms flung over his head with the two halves of his broken broom.

Canvas drawKnockedDown()
{
    Canvas c(150, 60);
    // Dust settling around him: broken lines of single pixels.
    auto dust = [&c](int x0, int x1, int y0, int y1) {
        for (int x = x0; x <= x1; ++x)
            if (x % 7 != 3 && x % 2 == 0)
                c.set(x, y0 + (y1 - y0) * (x - x0) / (x1 - x0), Silver);
    };
    dust(46, 112, 9, 6);
    dust(60, 140, 12, 10);
    dust(100, 146, 15, 13);
    dust(50, 128, 42, 46);
    dust(60, 144, 40, 41);
    dust(112, 148, 38, 44);
    dust(60, 110, 48, 50);
    // The two halves of the broom handle, still held.
    c.paint(c.stroke({ { 44, 17 }, { 7, 9.5 } }, 3.4), Maroon, Black, 1);
    c.paint(c.stroke({ { 49, 29 }, { 23, 49 } }, 3.4), Maroon, Black, 1);
    // Splintered ends where it snapped.
    c.fill(c.line(4, 9, 7, 9) | c.line(5, 11, 8, 11) | c.line(6, 7, 8, 8), Maroon);
    c.fill(c.line(19, 50, 22, 48) | c.line(21, 52, 24, 49) | c.line(19, 48, 21, 47), Maroon);
    // Arms flung out over the head.
    c.paint(c.stroke({ { 64, 19 }, { 42, 15 } }, 3.8), Gray, Black, 2);
    c.paint(c.stroke({ { 64, 33 }, { 44, 37 } }, 3.8), Gray, Black, 2);
    c.paint(c.ellipse({ 39.5, 15.5 }, 2, 2), Yellow, Black, 1);
    c.paint(c.ellipse({ 41.5, 36.5 }, 2, 2), Yellow, Black, 1);
    // Legs in grey trousers, then the shoes, toes up and splayed.
    c.paint(c.stroke({ { 96, 21 }, { 122, 22 } }, 4.5), Gray, Black, 2);
    c.paint(c.stroke({ { 96, 31 }, { 122, 31 } }, 4.5), Gray, Black, 2);
    c.paint(c.rect(119, 18, 137, 27) | c.ellipse({ 138, 22 }, 10.5, 4.5), Purple, Black, 2);
    c.paint(c.rect(119, 28, 136, 37) | c.ellipse({ 137, 32.5 }, 9.5, 4.5), Purple, Black, 2);
    c.fill(c.rect(119, 18, 123, 27) | c.rect(119, 28, 123, 37), Black);
    // Coat from the shoulders to the knees, buttoned along the middle.
    c.paint(c.polygon({ { 59, 14 }, { 94, 15 }, { 101, 18 }, { 101, 35 }, { 94, 37 }, { 59, 37 }, { 55, 31 },
                { 55, 20 } }),
        Gray, Black, 2);
    c.fill(c.line(63, 25, 99, 25), Black);
    for (int x : { 70, 80, 90 })
        c.fill(c.rect(x, 27, x + 2, 29), Black);
    // Head: the hat has ended up on his face.
    c.fill(c.ellipse({ 50, 27 }, 9, 8), Black);
    c.fill(c.ellipse({ 50, 27 }, 4.5, 3.5), Gray);
    return c;
}

// The same picture after the car: a pool of blood under him and tyre marks
// across the body and the shoes. Only turns pixels red.
Canvas drawRunOver(const Canvas& knockedDown)
{
    Canvas c = knockedDown;
    Mask pool = c.ellipse({ 40, 40 }, 33, 10) | c.ellipse({ 80, 38 }, 34, 8) | c.ellipse({ 18, 44 }, 11, 6);
    c.fillOver(pool, Red, { White, Silver });
    Mask tracks = c.empty();
    for (int y = 10; y <= 42; y += 2) {
        tracks |= c.rect(72 - (y - 10) / 8, y, 80 - (y - 10) / 8, y + 1);
        tracks |= c.rect(126 - (y - 10) / 8, y, 134 - (y - 10) / 8, y + 1);
    }
    c.fill(tracks, Red);
    return c;
}

} // namespace pictures

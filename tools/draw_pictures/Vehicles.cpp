#include "Pictures.h"

namespace pictures {

// Motorcycle with its rider, seen from above, riding down the picture.

Canvas drawMotorcycle()
{
    Canvas c(100, 120);
    // Front wheel under the mudguard, and the fork legs beside it.
    c.paint(c.polygon({ { 38, 83 }, { 50, 83 }, { 53, 88 }, { 53, 111 }, { 49, 116 }, { 39, 116 }, { 35, 111 },
                { 35, 88 } }),
        Gray, Black, 1.5);
    for (int y = 90; y <= 110; y += 4)
        c.fill(c.line(37, y, 51, y), Black);
    c.paint(c.rect(31, 80, 36, 102), Aqua, Black, 1);
    c.paint(c.rect(52, 80, 57, 102), Aqua, Black, 1);
    // Tank and fairing, with blue side panels and the headlight.
    Mask body = c.polygon({ { 35, 34 }, { 52, 34 }, { 57, 44 }, { 57, 66 }, { 52, 80 }, { 36, 80 }, { 29, 66 },
        { 29, 44 } });
    c.paint(body, Aqua, Black, 1.5);
    c.paint(c.polygon({ { 30.5, 48 }, { 34, 46 }, { 34, 70 }, { 30.5, 66 } }), Blue, Black, 1);
    c.paint(c.polygon({ { 56, 48 }, { 52.5, 46 }, { 52.5, 70 }, { 56, 66 } }), Blue, Black, 1);
    c.paint(c.ellipse({ 43, 65 }, 6.5, 8.5), Yellow, Black, 1);
    c.paint(c.rect(35, 79, 53, 85), Blue, Black, 1);
    // Handlebar with the mirrors on stalks beside the helmet.
    c.fill(c.stroke({ { 25, 38 }, { 65, 38 } }, 1.2), Black);
    c.fill(c.stroke({ { 30, 36 }, { 28, 22 } }, 0.8), Black);
    c.fill(c.stroke({ { 58, 36 }, { 60, 22 } }, 0.8), Black);
    c.paint(c.ellipse({ 27.5, 19 }, 3.5, 3), Aqua, Black, 1);
    c.paint(c.ellipse({ 60.5, 19 }, 3.5, 3), Aqua, Black, 1);
    // Rear light block behind the rider.
    c.paint(c.rect(33, 7, 51, 13), Gray, Black, 1);
    // Rider: arms to the grips, shoulders, helmet.
    c.paint(c.stroke({ { 34, 28 }, { 28, 37 } }, 4), Maroon, Black, 1.5);
    c.paint(c.stroke({ { 53, 28 }, { 61, 37 } }, 4), Maroon, Black, 1.5);
    c.paint(c.ellipse({ 43.5, 37 }, 10, 8) | c.ellipse({ 43.5, 27 }, 14, 7), Maroon, Black, 1.5);
    c.fill(c.ellipse({ 26.5, 37.5 }, 3.5, 4), Black);
    c.fill(c.ellipse({ 64, 37.5 }, 3.5, 4), Black);
    c.paint(c.ellipse({ 44, 20 }, 11, 9), Gray, Black, 2);
    return c;
}

// Car seen from above, front towards the bottom.

Canvas drawCar()
{
    Canvas c(100, 200);
    // Wheels below the front, on an axle.
    c.fill(c.rect(28, 170, 72, 173), Silver);
    c.fill(c.polygon({ { 11, 170 }, { 13, 168 }, { 27, 168 }, { 29, 170 }, { 29, 186 }, { 27, 188 }, { 13, 188 },
               { 11, 186 } }),
        Black);
    c.fill(c.polygon({ { 72, 170 }, { 74, 168 }, { 88, 168 }, { 90, 170 }, { 90, 186 }, { 88, 188 }, { 74, 188 },
               { 72, 186 } }),
        Black);
    // Body with rounded corners.
    c.paint(c.polygon({ { 20, 12 }, { 81, 12 }, { 88, 17 }, { 90, 28 }, { 90, 160 }, { 87, 169 }, { 14, 169 },
                { 11, 160 }, { 11, 28 }, { 13, 17 } }),
        Fuchsia, Black, 2.5);
    // Rear window, side windows along the roof, windscreen.
    c.paint(c.polygon({ { 24, 25 }, { 77, 25 }, { 73, 40 }, { 28, 40 } }), Aqua, Black, 1.5);
    c.paint(c.polygon({ { 16, 42 }, { 21, 44 }, { 21, 96 }, { 16, 99 } }), Aqua, Black, 1);
    c.paint(c.polygon({ { 85, 42 }, { 80, 44 }, { 80, 96 }, { 85, 99 } }), Aqua, Black, 1);
    c.paint(c.polygon({ { 29, 94 }, { 72, 94 }, { 79, 120 }, { 22, 120 } }), Aqua, Black, 1.5);
    // Bonnet seam, and the front with its headlights.
    c.fill(c.line(50, 124, 50, 150), Black);
    c.fill(c.rect(12, 153, 89, 168), Black);
    c.paint(c.ellipse({ 21.5, 160.5 }, 8.5, 5.5), Yellow, Black, 0.5);
    c.paint(c.ellipse({ 79.5, 160.5 }, 8.5, 5.5), Yellow, Black, 0.5);
    return c;
}

// Aeroplane seen from above, nose down, flying towards the bottom of the
// picture; the upper part of the picture stays empty.

Canvas drawAeroplane()
{
    Canvas c(600, 768);
    const double cx = 296.5;
    const double rim = 3;
    auto mirror = [cx](std::vector<Point> left) {
        std::vector<Point> right;
        for (Point p : left)
            right.push_back({ 2 * cx - p.x, p.y });
        return right;
    };
    // Wings, swept back to the engines at the tips.
    std::vector<Point> wing { { cx - 38, 515 }, { 64, 414 }, { 50, 418 }, { 46, 440 }, { 50, 470 }, { 66, 474 },
        { cx - 38, 630 } };
    c.paint(c.polygon(wing) | c.polygon(mirror(wing)), Yellow, Black, rim);
    for (int i = 0; i < 2; ++i) {
        int off = 22 + 16 * i;
        c.fill(c.line(110, 466 + off, 236, 546 + off), Red);
        c.fill(c.line(483, 466 + off, 357, 546 + off), Red);
    }
    Mask engines = c.ellipse({ 63.5, 445.5 }, 9, 16.5) | c.ellipse({ 521, 442.5 }, 9.5, 15);
    c.paint(engines, Aqua, Red, 2);
    // Tailplanes.
    std::vector<Point> tailplane { { cx - 24, 312 }, { cx - 100, 290 }, { cx - 105, 298 }, { cx - 98, 314 },
        { cx - 24, 356 } };
    c.paint(c.polygon(tailplane) | c.polygon(mirror(tailplane)), Yellow, Black, rim);
    // Fuselage from the tail to the rounded nose.
    std::vector<Point> body { { cx - 16, 284 }, { cx + 16, 284 }, { cx + 42, 380 }, { cx + 42, 690 } };
    for (int i = 0; i <= 16; ++i) {
        // Half an ellipse from one side of the nose to the other, in steps.
        double t = i / 16.0;
        double ux = 1.0 - 2.0 * t;
        double uy = std::sqrt(std::max(0.0, 1.0 - ux * ux));
        body.push_back({ cx + 42 * ux, 690 + 75 * uy });
    }
    body.push_back({ cx - 42, 380 });
    c.paint(c.polygon(body), Yellow, Black, rim);
    // Fin along the centre line, windows along both sides, cockpit.
    c.paint(c.polygon({ { cx - 8, 313 }, { cx + 8, 313 }, { cx + 8, 385 }, { cx - 8, 385 } }), Fuchsia, Black, 0.5);
    for (int y = 392; y <= 684; y += 12) {
        c.fill(c.rect(cx - 29, y, cx - 22, y + 7), Blue);
        c.fill(c.rect(cx + 22, y, cx + 29, y + 7), Blue);
    }
    c.paint(c.polygon({ { cx - 16, 706 }, { cx + 16, 706 }, { cx + 24, 722 }, { cx + 16, 737 }, { cx - 16, 737 },
                { cx - 24, 722 } }),
        Blue, Black, 1);
    return c;
}

} // namespace pictures

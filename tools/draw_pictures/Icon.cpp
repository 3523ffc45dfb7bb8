#include "Pictures.h"

#include <initializer_list>

namespace pictures {

namespace {

// Copies a small pixel drawing onto the canvas; '.' leaves a pixel as it is,
// any other character is drawn in `colour`.
void stamp(Canvas& c, int left, int top, std::initializer_list<const char*> rows, Colour colour)
{
    int y = top;
    for (const char* row : rows) {
        for (int x = 0; row[x] != '\0'; ++x)
            if (row[x] != '.')
                c.set(left + x, y, colour);
        ++y;
    }
}

// The standing man, as shapes in 32 px coordinates.
Mask standingMan(const Canvas& c, double k)
{
    auto p = [k](double x, double y) { return Point { k * x, k * y }; };
    const double limb = 0.6 * k;
    return c.ellipse(p(16, 4.2), 1.25 * k, 1.25 * k)
        | c.polygon({ p(14.2, 5.6), p(17.8, 5.6), p(17.1, 10.2), p(14.9, 10.2) })
        | c.stroke({ p(14.2, 6.2), p(13.5, 9.4) }, limb) | c.stroke({ p(17.8, 6.2), p(18.5, 9.4) }, limb)
        | c.stroke({ p(15.4, 10), p(14.9, 12.8) }, limb) | c.stroke({ p(16.6, 10), p(17.1, 12.8) }, limb);
}

// The walking man, striding to the right.
Mask walkingMan(const Canvas& c, double k)
{
    auto p = [k](double x, double y) { return Point { k * x, k * y }; };
    const double limb = 0.6 * k;
    return c.ellipse(p(17, 19.1), 1.25 * k, 1.25 * k)
        | c.stroke({ p(16.7, 21), p(16, 24.6) }, 1.1 * k)
        | c.stroke({ p(15.8, 21.4), p(14.2, 22.8), p(12.6, 24.3) }, limb)
        | c.stroke({ p(17.4, 21.4), p(18.8, 22.6), p(20.4, 24.4) }, limb)
        | c.stroke({ p(15.7, 24.8), p(14.2, 26.2), p(12.6, 27.6) }, limb)
        | c.stroke({ p(16.6, 24.8), p(17.9, 26.2), p(19.6, 27.6) }, limb);
}

Canvas drawLargeIcon(int size)
{
    Canvas c(size, size);
    const double k = size / 32.0;
    auto p = [k](double x, double y) { return Point { k * x, k * y }; };
    // Rims a whole number of pixels thick, one per 32 px of size.
    const double rim = std::max(1.0, std::floor(k));
    c.paint(c.polygon({ p(8, 0), p(24, 0), p(26, 2), p(26, 30), p(24, 32), p(8, 32), p(6, 30), p(6, 2) }), Black,
        Gray, rim);
    c.paint(c.ellipse(p(16, 8.5), 7 * k, 7 * k), Black, Navy, rim);
    c.paint(c.ellipse(p(16, 23.5), 7 * k, 7 * k), Black, Navy, rim);
    c.fill(standingMan(c, k), Maroon);
    c.fill(walkingMan(c, k), Lime);
    return c;
}

// At 16 px a figure has 6 rows: drawn by hand, with the lamps' rims left out.
Canvas drawSmallIcon()
{
    Canvas c(16, 16);
    c.paint(c.polygon({ { 4, 0 }, { 12, 0 }, { 13, 1 }, { 13, 15 }, { 12, 16 }, { 4, 16 }, { 3, 15 }, { 3, 1 } }),
        Black, Gray, 1);
    stamp(c, 6, 1, { ".XX.", "XXXX", "XXXX", ".XX.", ".XX.", ".XX." }, Maroon);
    stamp(c, 5, 9, { "..X..", ".XXX.", "X.X.X", "..X..", ".X.X.", "X...X" }, Lime);
    return c;
}

} // namespace

// Program icon: a pedestrian signal showing green. White pixels are left
// transparent by the icon's mask.
Canvas drawIcon()
{
    // NOTE: this is MAINICON; the theme's 32 px icon is this same picture.
    Canvas c(32, 32);
    c.paint(c.polygon({ { 8, 0 }, { 24, 0 }, { 26, 2 }, { 26, 30 }, { 24, 32 }, { 8, 32 }, { 6, 30 }, { 6, 2 } }),
        Black, Gray, 1);
    c.paint(c.ellipse({ 16, 8.5 }, 7, 7), Black, Navy, 1);
    c.paint(c.ellipse({ 16, 23.5 }, 7, 7), Black, Navy, 1);
    // Standing man, unlit.
    stamp(c, 12, 3,
        { "...XX...", "...XX...", "..XXXX..", ".XXXXXX.", ".X.XX.X.", ".X.XX.X.", "...XX...", "..X..X..",
            "..X..X..", "..X..X.." },
        Maroon);
    // Walking man, lit.
    stamp(c, 11, 18,
        { ".....XX...", ".....XX...", "....XXX...", "...XXXXX..", "..X.XXX.X.", ".X..XXX..X", "....XX....",
            "...XX.X...", "..XX...X..", ".XX.....X." },
        Lime);
    return c;
}

// The icon at other sizes: the same signal, drawn again for each size rather
// than scaled, so that outlines stay whole pixels and the figures stay
// readable. Coordinates are those of the 32 px icon, times `k`.
Canvas drawIconAt(int size)
{
    if (size == 16)
        return drawSmallIcon();
    if (size == 32)
        return drawIcon();
    return drawLargeIcon(size);
}

} // namespace pictures

namespace pictures {

// For launchers that cut an icon to a shape of their own (a circle, a
// rounded square): the signal inside the middle circle of four fifths of
// the size that every such shape keeps, on a ground to the edges. Drawn at
// a whole multiple of 32 px, so that its rims stay whole pixels.
Canvas drawMaskableIcon(int size)
{
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            c.set(x, y, Teal);
    // The housing's farthest corner, (8, 0) of 32 from its middle, lies
    // 0.559 of its size away: within the circle's radius, 0.4 of the size.
    const int signal = static_cast<int>(std::floor(0.4 * size / 0.559 / 32)) * 32;
    const Canvas icon = drawLargeIcon(signal);
    const int offset = (size - signal) / 2;
    for (int y = 0; y < signal; ++y)
        for (int x = 0; x < signal; ++x)
            if (icon.at(x, y) != White)
                c.set(offset + x, offset + y, icon.at(x, y));
    return c;
}

} // namespace pictures

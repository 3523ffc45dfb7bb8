#pragma once

// The canvas the pictures are drawn on: one index of the standard 16-colour
// table per pixel, and the shapes that fill it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictures {

// The entries of the standard 16-colour table, in its order.
enum Colour : std::uint8_t {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Gray,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White,
};

struct Rgb {
    std::uint8_t r, g, b;
};

inline constexpr std::array<Rgb, 16> kPalette = { {
    { 0x00, 0x00, 0x00 },
    { 0x80, 0x00, 0x00 },
    { 0x00, 0x80, 0x00 },
    { 0x80, 0x80, 0x00 },
    { 0x00, 0x00, 0x80 },
    { 0x80, 0x00, 0x80 },
    { 0x00, 0x80, 0x80 },
    { 0xC0, 0xC0, 0xC0 },
    { 0x80, 0x80, 0x80 },
    { 0xFF, 0x00, 0x00 },
    { 0x00, 0xFF, 0x00 },
    { 0xFF, 0xFF, 0x00 },
    { 0x00, 0x00, 0xFF },
    { 0xFF, 0x00, 0xFF },
    { 0x00, 0xFF, 0xFF },
    { 0xFF, 0xFF, 0xFF },
} };

// Shapes are given in pixel-corner coordinates: pixel (x, y) is the unit
// square from (x, y) to (x + 1, y + 1) and belongs to a shape when its centre
// does. So a rectangle from (39, 1) to (63, 13) covers columns 39-62, rows 1-12.
struct Point {
    double x, y;
};

inline Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
inline Point operator*(double k, Point a) { return { k * a.x, k * a.y }; }

inline double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

inline double distanceToSegment(Point p, Point a, Point b)
{
    Point ab = b - a;
    Point ap = p - a;
    double len2 = dot(ab, ab);
    double t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0, 1.0) : 0.0;
    Point d = ap - t * ab;
    return std::sqrt(dot(d, d));
}

// A set of pixels of a picture-sized grid.
class Mask {
public:
    Mask(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_bits(static_cast<std::size_t>(width) * height, 0)
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_width && y < m_height && m_bits[index(x, y)];
    }
    void set(int x, int y, bool on = true)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_bits[index(x, y)] = on;
    }

    Mask& operator|=(const Mask& other)
    {
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            m_bits[i] = m_bits[i] || other.m_bits[i];
        return *this;
    }
    friend Mask operator|(Mask a, const Mask& b) { return a |= b; }

    // The pixels that lie deeper inside than `radius`: a pixel stays when
    // every pixel within that distance is in the mask. Pixels beyond the grid
    // count as outside, so a shape cut by the edge is outlined there too.
    Mask eroded(double radius) const
    {
        Mask out(m_width, m_height);
        int r = static_cast<int>(radius);
        double r2 = radius * radius;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (!contains(x, y))
                    continue;
                bool inner = true;
                for (int dy = -r; dy <= r && inner; ++dy)
                    for (int dx = -r; dx <= r && inner; ++dx)
                        if (dx * dx + dy * dy <= r2 && !contains(x + dx, y + dy))
                            inner = false;
                out.set(x, y, inner);
            }
        }
        return out;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_bits;
};

// One colour-table index per pixel, top row first; starts all white.
class Canvas {
public:
    Canvas(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_pixels(static_cast<std::size_t>(width) * height, White)
    {
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    Colour at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    void set(int x, int y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_pixels[static_cast<std::size_t>(y) * m_width + x] = c;
    }
    bool operator==(const Canvas&) const = default;

    // Shapes on this canvas's grid.
    Mask empty() const { return Mask(m_width, m_height); }
    Mask rect(double left, double top, double right, double bottom) const
    {
        return polygon({ { left, top }, { right, top }, { right, bottom }, { left, bottom } });
    }
    // Even-odd rule, so a path that crosses itself leaves a hole.
    Mask polygon(const std::vector<Point>& corners) const
    {
        Mask m = empty();
        for (int y = 0; y < m_height; ++y) {
            double cy = y + 0.5;
            std::vector<double> xs;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                Point a = corners[i];
                Point b = corners[(i + 1) % corners.size()];
                if ((a.y <= cy) != (b.y <= cy))
                    xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = 0; x < m_width; ++x)
                    if (x + 0.5 >= xs[i] && x + 0.5 < xs[i + 1])
                        m.set(x, y);
        }
        return m;
    }
    Mask ellipse(Point centre, double rx, double ry) const
    {
        Mask m = empty();
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                double dx = (x + 0.5 - centre.x) / rx;
                double dy = (y + 0.5 - centre.y) / ry;
                if (dx * dx + dy * dy <= 1.0)
                    m.set(x, y);
            }
        }
        return m;
    }
    // Every pixel within `halfWidth` of the path: a thick line with round
    // ends and joints.
    Mask stroke(const std::vector<Point>& path, double halfWidth) const
    {
        Mask m = empty();
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                Point p { x + 0.5, y + 0.5 };
                for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                    if (distanceToSegment(p, path[i], path[i + 1]) <= halfWidth) {
                        m.set(x, y);
                        break;
                    }
                }
                if (path.size() == 1 && distanceToSegment(p, path[0], path[0]) <= halfWidth)
                    m.set(x, y);
            }
        }
        return m;
    }
    // One-pixel line through pixel centres, in pixel coordinates.
    Mask line(int x0, int y0, int x1, int y1) const
    {
        Mask m = empty();
        int dx = std::abs(x1 - x0);
        int dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1;
        int sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            m.set(x0, y0);
            if (x0 == x1 && y0 == y1)
                break;
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
        return m;
    }

    void fill(const Mask& m, Colour c)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (m.contains(x, y))
                    set(x, y, c);
    }
    // Fills only where the canvas has one of the given colours.
    void fillOver(const Mask& m, Colour c, std::initializer_list<Colour> under)
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (m.contains(x, y) && std::find(under.begin(), under.end(), at(x, y)) != under.end())
                    set(x, y, c);
    }
    // A shape in `inner` with a rim of `outer` that is `rim` pixels thick.
    void paint(const Mask& m, Colour inner, Colour outer, double rim)
    {
        fill(m, outer);
        fill(m.eroded(rim), inner);
    }

    Canvas mirrored() const
    {
        Canvas out(m_width, m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                out.set(m_width - 1 - x, y, at(x, y));
        return out;
    }
    // This canvas with the pixels inside the rectangle (inclusive bounds)
    // taken from `other`.
    Canvas patched(const Canvas& other, int left, int top, int right, int bottom) const
    {
        Canvas out = *this;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                out.set(x, y, other.at(x, y));
        return out;
    }

private:
    int m_width;
    int m_height;
    std::vector<Colour> m_pixels;
};

// Throws unless `a` and `b` differ only inside the rectangle: the variants
// must stay local changes of their base picture.
inline void requireDifferencesWithin(const Canvas& a, const Canvas& b, int left, int top, int right, int bottom,
    const char* what)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y) && (x < left || x > right || y < top || y > bottom))
                throw std::runtime_error(std::string(what) + ": pixel " + std::to_string(x) + ","
                    + std::to_string(y) + " differs outside the patched area");
}

} // namespace pictures

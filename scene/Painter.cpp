#include "scene/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace scene {

namespace {

// Sets `count` pixels to `p`. GCC 12 leaves std::fill over 32-bit values a
// loop of single stores at -O2; 16-byte blocks store four pixels at a time.
void fillPixels(Pixel* out, std::size_t count, Pixel p)
{
    const Pixel block[4] = {p, p, p, p};
    for (; count >= 4; count -= 4, out += 4)
        std::memcpy(out, block, sizeof block);
    std::fill_n(out, count, p);
}

struct Span {
    std::int64_t begin = 0;
    std::int64_t end = 0; // exclusive
    bool empty() const { return end <= begin; }
};

// Columns of row `y` (0 .. h - 1) inside the ellipse inscribed in a w x h
// rectangle: the pixels whose centres lie inside it, tested exactly as
// (2x + 1 - w)^2 h^2 + (2y + 1 - h)^2 w^2 <= w^2 h^2.
Span ellipseSpan(std::int64_t w, std::int64_t h, std::int64_t y)
{
    if (w <= 0 || h <= 0 || y < 0 || y >= h)
        return {};
    using Big = __int128;
    Big W = w, H = h;
    Big dy = 2 * Big(y) + 1 - H;
    Big limit = W * W * H * H - dy * dy * W * W;
    if (limit < 0)
        return {};
    auto inside = [&](std::int64_t x) {
        Big dx = 2 * Big(x) + 1 - W;
        return dx * dx * H * H <= limit;
    };
    // Start from a floating-point estimate, then settle it exactly: the
    // estimate only saves steps, so double will do (a long double is
    // emulated in software in WebAssembly).
    const double half = std::sqrt(static_cast<double>(limit)) / static_cast<double>(h);
    const double estimate = std::ceil((static_cast<double>(w) - 1 - half) / 2);
    auto x0 = static_cast<std::int64_t>(std::clamp(estimate, 0.0, static_cast<double>((w - 1) / 2)));
    while (x0 > 0 && inside(x0 - 1))
        --x0;
    while (x0 < w && !inside(x0))
        ++x0;
    if (x0 >= w)
        return {};
    // The ellipse is symmetric about the rectangle's centre line.
    return {x0, w - x0};
}

// A figure: its kind, the size of its rectangle and, for a rounded
// rectangle, the size of the corners' ellipse.
struct FigureShape {
    FigureKind kind = FigureKind::Rectangle;
    std::int64_t w = 0;
    std::int64_t h = 0;
    std::int64_t cornerW = 0;
    std::int64_t cornerH = 0;

    // The figure inset by `d` pixels on every side.
    FigureShape inset(std::int64_t d) const { return {kind, w - 2 * d, h - 2 * d, cornerW - 2 * d, cornerH - 2 * d}; }
};

// The columns of row `y` that lie inside the figure.
Span figureSpan(const FigureShape& f, std::int64_t y)
{
    if (f.w <= 0 || f.h <= 0 || y < 0 || y >= f.h)
        return {};
    switch (f.kind) {
    case FigureKind::Rectangle:
        return {0, f.w};
    case FigureKind::Ellipse:
        return ellipseSpan(f.w, f.h, y);
    case FigureKind::RoundRect: {
        const std::int64_t cw = std::min(f.cornerW, f.w);
        const std::int64_t ch = std::min(f.cornerH, f.h);
        if (cw <= 0 || ch <= 0)
            return {0, f.w};
        std::int64_t cornerRow = -1;
        if (y < ch / 2)
            cornerRow = y;
        else if (y >= f.h - ch / 2)
            cornerRow = ch - (f.h - y);
        if (cornerRow < 0)
            return {0, f.w};
        Span corner = ellipseSpan(cw, ch, cornerRow);
        if (corner.end <= corner.begin)
            return {};
        return {corner.begin, f.w - (cw - corner.end)};
    }
    }
    return {};
}

// One row of a drawn figure: the figure's columns, and those inside its
// outline, which the brush fills. An empty inside leaves the row to the pen.
struct FigureRow {
    Span outer;
    Span inner;
};

// The rows of a drawn figure, from row `first` on, one at a time, with a
// pen `penWidth` pixels wide. With a one-pixel pen the outline is the ring
// of figure pixels that have a 4-neighbour outside the figure: exactly one
// pixel wide and closed; each row's span is worked out once, and only the
// rows above and below are kept at hand. No row is stored: a figure is
// drawn at every step of the story, and a redraw allocates nothing for it.
class FigureRows {
public:
    FigureRows(const FigureShape& f, std::int64_t penWidth, std::int64_t first)
        : m_figure(f)
        , m_penWidth(penWidth)
        , m_y(first)
    {
        if (m_penWidth == 1) {
            m_above = figureSpan(f, first - 1);
            m_outer = figureSpan(f, first);
        }
    }

    FigureRow next()
    {
        const std::int64_t y = m_y++;
        if (m_penWidth == 1) {
            const Span below = figureSpan(m_figure, y + 1);
            const Span inner{std::max({m_outer.begin + 1, m_above.begin, below.begin}),
                std::min({m_outer.end - 1, m_above.end, below.end})};
            const FigureRow row{m_outer, inner.end > inner.begin ? inner : Span{}};
            m_above = m_outer;
            m_outer = below;
            return row;
        }
        const Span outer = figureSpan(m_figure, y);
        // No pen: the brush fills the whole figure. A wider pen: the outline
        // is what lies outside the figure inset by the pen's width.
        Span inner = outer;
        if (m_penWidth > 1) {
            inner = figureSpan(m_figure.inset(m_penWidth), y - m_penWidth);
            inner = inner.end > inner.begin ? Span{inner.begin + m_penWidth, inner.end + m_penWidth} : Span{};
        }
        return {outer, inner};
    }

private:
    FigureShape m_figure;
    std::int64_t m_penWidth;
    std::int64_t m_y;
    Span m_above; // with a one-pixel pen: the spans of the rows around the next
    Span m_outer;
};

} // namespace

Painter::Painter(FrameBuffer& target)
    : m_target(target)
{
    m_state.clip = target.bounds();
}

void Painter::translate(std::int64_t dx, std::int64_t dy)
{
    m_state.originX += dx;
    m_state.originY += dy;
}

void Painter::addClip(const Rect& localRect)
{
    m_state.clip = m_state.clip.intersected(localRect.translated(m_state.originX, m_state.originY));
}

void Painter::fillDeviceSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, Pixel p)
{
    const Rect& c = m_state.clip;
    if (y < c.top || y >= c.bottom)
        return;
    x0 = std::max(x0, c.left);
    x1 = std::min(x1, c.right);
    if (m_rows) {
        const Region::Columns row = m_rows->columns(y);
        x0 = std::max(x0, row.begin);
        x1 = std::min(x1, row.end);
    }
    if (x0 >= x1)
        return;
    fillPixels(m_target.row(static_cast<int>(y)) + x0, static_cast<std::size_t>(x1 - x0), p);
}

void Painter::fillRect(const Rect& localRect, TColor color)
{
    Rect r = localRect.translated(m_state.originX, m_state.originY).intersected(m_state.clip);
    Pixel p = toPixel(color);
    for (std::int64_t y = r.top; y < r.bottom; ++y)
        fillDeviceSpan(y, r.left, r.right, p);
}

void Painter::drawFigure(FigureKind kind, const Rect& figure, std::int64_t cornerW, std::int64_t cornerH, TColor pen,
    int penWidth, TColor brush)
{
    const Rect device = figure.translated(m_state.originX, m_state.originY);
    const Rect visible = device.intersected(m_state.clip);
    if (visible.empty())
        return;
    const FigureShape shape{kind, figure.width(), figure.height(), cornerW, cornerH};
    FigureRows rows(shape, std::max(penWidth, 0), visible.top - device.top);
    const Pixel penPixel = toPixel(pen);
    const Pixel brushPixel = toPixel(brush);
    const std::int64_t left = device.left;
    for (std::int64_t i = 0; i < visible.height(); ++i) {
        const FigureRow row = rows.next();
        const std::int64_t y = visible.top + i;
        if (row.outer.empty())
            continue;
        if (row.inner.empty()) {
            fillDeviceSpan(y, left + row.outer.begin, left + row.outer.end, penPixel);
            continue;
        }
        fillDeviceSpan(y, left + row.outer.begin, left + row.inner.begin, penPixel);
        fillDeviceSpan(y, left + row.inner.begin, left + row.inner.end, brushPixel);
        fillDeviceSpan(y, left + row.inner.end, left + row.outer.end, penPixel);
    }
}

template <typename CopyRun>
void Painter::forVisibleRuns(std::int64_t x, std::int64_t y, const RowRuns& runs, CopyRun copy)
{
    const Rect device = Rect::fromBox(x + m_state.originX, y + m_state.originY, runs.width, runs.height);
    const Rect visible = device.intersected(m_state.clip);
    if (visible.empty())
        return;
    // The visible columns, counted from the runs' left edge.
    const std::int64_t visibleLeft = visible.left - device.left;
    const std::int64_t visibleRight = visible.right - device.left;
    for (std::int64_t dy = visible.top; dy < visible.bottom; ++dy) {
        std::int64_t left = visibleLeft;
        std::int64_t right = visibleRight;
        if (m_rows) {
            const Region::Columns columns = m_rows->columns(dy);
            left = std::max(left, columns.begin - device.left);
            right = std::min(right, columns.end - device.left);
            if (left >= right)
                continue;
        }
        Pixel* row = m_target.row(static_cast<int>(dy));
        for (const RowRuns::Run& run : runs.row(dy - device.top)) {
            if (run.end <= left)
                continue;
            if (run.begin >= right)
                break;
            const std::int64_t from = std::max<std::int64_t>(run.begin, left);
            const std::int64_t to = std::min<std::int64_t>(run.end, right);
            copy(row + (device.left + from), run, static_cast<std::size_t>(from - run.begin),
                static_cast<std::size_t>(to - from));
        }
    }
}

void Painter::fillRuns(std::int64_t x, std::int64_t y, const RowRuns& runs, TColor color)
{
    const Pixel p = toPixel(color);
    forVisibleRuns(x, y, runs,
        [p](Pixel* out, const RowRuns::Run&, std::size_t, std::size_t count) { fillPixels(out, count, p); });
}

void Painter::copyRuns(std::int64_t x, std::int64_t y, const RowRuns& runs)
{
    const Pixel* pixels = runs.pixels.data();
    forVisibleRuns(x, y, runs, [pixels](Pixel* out, const RowRuns::Run& run, std::size_t skip, std::size_t count) {
        std::copy_n(pixels + run.first + skip, count, out);
    });
}

RowRuns RowRuns::fromMask(int width, int height, const std::uint8_t* mask, int pitch)
{
    RowRuns out;
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* row = mask + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
        int x = 0;
        while (x < out.width) {
            while (x < out.width && !row[x])
                ++x;
            const int begin = x;
            while (x < out.width && row[x])
                ++x;
            if (begin < x)
                out.addRun(begin, x);
        }
        out.endRow();
    }
    return out;
}

} // namespace scene

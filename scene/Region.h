#pragma once

#include "scene/Types.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace scene {

// An area of the client area as a small set of rectangles that do not
// overlap: the area a form marks for redrawing, the damage one pass of the
// loop redrew and presents, the part of it a canvas still has to get. A
// rectangle that is empty or already covered adds nothing; overlapping ones
// merge into their bounding box, and too many collapse into one.
//
// A region can also know, row by row, which columns of its rectangles can
// have changed at all (addRows): a see-through picture that moves changes
// only the columns its pixels cover, at the old place and at the new, while
// its boxes merge into one rectangle that holds much more. The rectangles
// stay what they are; the rows only say where composing them can stop
// short. A region that was never given rows has every column of its
// rectangles in them.
class Region {
public:
    static constexpr std::size_t maxRects = 8;

    // The columns [begin, end) of one row; empty when begin >= end.
    struct Columns {
        std::int64_t begin = 0;
        std::int64_t end = 0;
        bool empty() const { return begin >= end; }
    };
    // Every column a box can have (its 64-bit edges come from 32-bit
    // values), with room to move by any of them without overflow.
    static constexpr Columns kAllColumns{-(std::int64_t(1) << 62), std::int64_t(1) << 62};

    Region() = default;
    explicit Region(const Rect& rect) { add(rect); }

    // Returns whether the region's rectangles grew.
    bool add(const Rect& rect);
    // Adds `rect`, of whose rows only `changed(y)` (columns in the region's
    // coordinates, y from rect.top to rect.bottom) can have changed.
    template <class ColumnsOfRow>
    bool addRows(const Rect& rect, ColumnsOfRow changed);
    // Adds `rect` with only the columns `other` says can have changed in it.
    bool addRowsOf(const Rect& rect, const Region& other);
    void clear();
    bool empty() const { return m_rects.empty(); }
    const std::vector<Rect>& rects() const { return m_rects; }
    Rect bounds() const;
    bool contains(const Rect& rect) const;

    // What of row `y` can have changed, within the rectangles: every column
    // unless the region was given rows.
    Columns columns(std::int64_t y) const
    {
        if (!m_refined || y < 0)
            return kAllColumns;
        if (static_cast<std::uint64_t>(y) >= m_rows.size())
            return {};
        return m_rows[static_cast<std::size_t>(y)];
    }
    // The same, within `rect`'s columns.
    Columns columns(std::int64_t y, const Rect& rect) const
    {
        const Columns c = columns(y);
        return {std::max(c.begin, rect.left), std::min(c.end, rect.right)};
    }
    bool hasRows() const { return m_refined; }

private:
    bool addRect(const Rect& rect);
    // Rows from here on: every rectangle held so far, all its columns.
    void refine();
    // Whether the rows can still be kept with `rect` in; if not, they are
    // given up (every column counts again), which is always safe.
    bool keepsRows(const Rect& rect);
    void widen(std::int64_t y, std::int64_t begin, std::int64_t end);
    // Room for the rows above `bottom` at once, not one row at a time.
    void growRows(std::int64_t bottom);
    // Rows are kept for a client area's height, not for any rectangle.
    static constexpr std::int64_t kMaxRows = std::int64_t(1) << 15;

    std::vector<Rect> m_rects;
    bool m_refined = false;
    std::vector<Columns> m_rows; // while refined: row y's columns (those past the end: none)
};

template <class ColumnsOfRow>
bool Region::addRows(const Rect& rect, ColumnsOfRow changed)
{
    if (rect.empty())
        return false;
    refine();
    if (!keepsRows(rect))
        return addRect(rect);
    growRows(rect.bottom);
    for (std::int64_t y = std::max<std::int64_t>(rect.top, 0); y < rect.bottom; ++y) {
        const Columns c = changed(y);
        widen(y, std::max(c.begin, rect.left), std::min(c.end, rect.right));
    }
    return addRect(rect);
}

} // namespace scene

#include "scene/Region.h"

#include <algorithm>
#include <cassert>

namespace scene {

bool Region::add(const Rect& rect)
{
    if (rect.empty())
        return false;
    if (m_refined && keepsRows(rect)) {
        growRows(rect.bottom);
        for (std::int64_t y = std::max<std::int64_t>(rect.top, 0); y < rect.bottom; ++y)
            widen(y, rect.left, rect.right);
    }
    return addRect(rect);
}

bool Region::addRowsOf(const Rect& rect, const Region& other)
{
    if (!other.hasRows())
        return add(rect);
    return addRows(rect, [&other](std::int64_t y) { return other.columns(y); });
}

bool Region::addRect(const Rect& rect)
{
    if (contains(rect))
        return false;
    Rect merged = rect;
    // Fold in every rectangle that overlaps the growing one; one pass is not
    // enough, since a merge can reach rectangles it missed before.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = m_rects.begin(); it != m_rects.end(); ++it) {
            if (it->intersects(merged)) {
                merged = merged.united(*it);
                m_rects.erase(it);
                changed = true;
                break;
            }
        }
    }
    m_rects.push_back(merged);
    if (m_rects.size() > maxRects) {
        Rect all = bounds();
        m_rects.assign(1, all);
    }
    return true;
}

void Region::clear()
{
    m_rects.clear();
    m_refined = false;
    m_rows.clear(); // keeps its room for the next rows
}

void Region::refine()
{
    if (m_refined)
        return;
    m_refined = true;
    m_rows.clear();
    for (const Rect& r : m_rects) {
        if (!keepsRows(r))
            return;
        growRows(r.bottom);
        for (std::int64_t y = std::max<std::int64_t>(r.top, 0); y < r.bottom; ++y)
            widen(y, r.left, r.right);
    }
}

bool Region::keepsRows(const Rect& rect)
{
    if (rect.bottom <= kMaxRows)
        return true;
    m_refined = false;
    m_rows.clear();
    return false;
}

void Region::growRows(std::int64_t bottom)
{
    // Only while refined, and never past kMaxRows (keepsRows gave the rows
    // up for a rectangle that reaches further).
    if (m_refined && bottom > 0 && static_cast<std::uint64_t>(bottom) > m_rows.size())
        m_rows.resize(static_cast<std::size_t>(std::min(bottom, kMaxRows)));
}

void Region::widen(std::int64_t y, std::int64_t begin, std::int64_t end)
{
    // Rows above the top are not kept: columns() gives them all.
    if (!m_refined || y < 0 || begin >= end)
        return;
    // Every caller grew the rows first (growRows).
    assert(static_cast<std::size_t>(y) < m_rows.size());
    Columns& c = m_rows[static_cast<std::size_t>(y)];
    if (c.empty())
        c = {begin, end};
    else
        c = {std::min(c.begin, begin), std::max(c.end, end)};
}

Rect Region::bounds() const
{
    Rect r;
    for (const Rect& each : m_rects)
        r = r.united(each);
    return r;
}

bool Region::contains(const Rect& rect) const
{
    for (const Rect& each : m_rects) {
        if (each.contains(rect))
            return true;
    }
    return false;
}

} // namespace scene

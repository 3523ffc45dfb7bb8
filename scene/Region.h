#pragma once

#include "scene/Types.h"

#include <vector>

namespace scene {

// An area of the client area as a small set of rectangles that do not
// overlap: the area a form marks for redrawing, the damage one pass of the
// loop redrew and presents, the part of it a canvas still has to get. A
// rectangle that is empty or already covered adds nothing; overlapping ones
// merge into their bounding box, and too many collapse into one.
class Region {
public:
    static constexpr std::size_t maxRects = 8;

    Region() = default;
    explicit Region(const Rect& rect) { add(rect); }

    // Returns whether the region grew.
    bool add(const Rect& rect);
    void clear() { m_rects.clear(); }
    bool empty() const { return m_rects.empty(); }
    const std::vector<Rect>& rects() const { return m_rects; }
    Rect bounds() const;
    bool contains(const Rect& rect) const;

private:
    std::vector<Rect> m_rects;
};

} // namespace scene

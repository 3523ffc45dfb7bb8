#pragma once

#include "scene/Types.h"

#include <vector>

namespace scene {

// The redraw area: a small set of rectangles. A rectangle that is empty or
// already covered adds nothing; overlapping ones merge into their bounding
// box, and too many collapse into one.
class RedrawRegion {
public:
    static constexpr std::size_t maxRects = 8;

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

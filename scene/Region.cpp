#include "scene/Region.h"

namespace scene {

bool Region::add(const Rect& rect)
{
    if (rect.empty() || contains(rect))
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

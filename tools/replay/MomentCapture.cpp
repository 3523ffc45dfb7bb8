#include "tools/replay/MomentCapture.h"

#include <stdexcept>

namespace replay {

void MomentCapture::tickStarting(app::Time at)
{
    if (m_pending && at != m_pendingAt) {
        m_pending = false;
        capture(m_pendingAt);
    }
}

void MomentCapture::redrawn(app::Time at, std::span<const scene::Rect> rects)
{
    scene::Rect box;
    for (const scene::Rect& r : rects)
        box = box.united(r.intersected(m_frame.bounds()));
    if (box.empty())
        return;
    if (m_pending && at != m_pendingAt)
        throw std::logic_error("a redraw at a new moment came before its tick");
    redrawnAt(at, box);
    m_pending = true;
    m_pendingAt = at;
}

void MomentCapture::captureLast()
{
    if (m_pending) {
        m_pending = false;
        capture(m_pendingAt);
    }
}

} // namespace replay

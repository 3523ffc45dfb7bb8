/*
 * Turns the loop's ticks and redraws into one capture per moment. redrawn() only marks a moment as
 * pending; the first tick of another moment, or captureLast(), then takes it, after enlarging just
 * the stale area. Two redraws at 40 ms and a tick at 56 ms thus give one capture, for 40 ms.
 */
#include "tools/replay/MomentCapture.h"

#include "tools/image/Enlarge.h"

#include <stdexcept>
#include <string>

namespace replay {

namespace {

int checkedScale(int scale)
{
    if (scale < 1 || scale > image::maxEnlargement)
        throw std::invalid_argument("cannot enlarge pictures " + std::to_string(scale) + " times");
    return scale;
}

} // namespace

MomentCapture::MomentCapture(const scene::FrameBuffer& frame, int scale)
    : m_source(frame)
    , m_scale(checkedScale(scale))
    , m_frame(m_scale == 1 ? frame : m_enlarged)
{
    if (m_scale > 1) {
        // m_frame already refers to m_enlarged; assigning to the same object keeps that reference
        // valid.
        m_enlarged = scene::FrameBuffer(frame.width() * m_scale, frame.height() * m_scale);
        image::enlargeInto(m_source, m_source.bounds(), m_scale, m_enlarged);
    }
}

void MomentCapture::take(app::Time at)
{
    if (m_scale > 1 && !m_stale.empty())
        image::enlargeInto(m_source, m_stale, m_scale, m_enlarged);
    m_stale = {};
    capture(at);
}

void MomentCapture::tickStarting(app::Time at)
{
    if (m_pending && at != m_pendingAt) {
        // Cleared before take(), so that a capture that throws is not repeated.
        m_pending = false;
        take(m_pendingAt);
    }
}

void MomentCapture::redrawn(app::Time at, std::span<const scene::Rect> rects)
{
    scene::Rect box;
    for (const scene::Rect& r : rects)
        box = box.united(r.intersected(m_source.bounds()));
    if (box.empty())
        return;
    if (m_pending && at != m_pendingAt)
        throw std::logic_error("a redraw at a new moment came before its tick");
    m_stale = m_stale.united(box);
    redrawnAt(at, image::enlarged(box, m_scale));
    m_pending = true;
    m_pendingAt = at;
}

void MomentCapture::captureLast()
{
    if (m_pending) {
        m_pending = false;
        take(m_pendingAt);
    }
}

} // namespace replay

#include "tools/replay/GifRecorder.h"

#include <stdexcept>
#include <utility>

namespace replay {

GifRecorder::GifRecorder(const scene::FrameBuffer& frame, app::Time origin, FrameSink sink)
    : m_frame(frame)
    , m_origin(origin)
    , m_sink(std::move(sink))
{
    m_pending.rect = frame.bounds();
    m_pending.lastMoment = origin;
    m_pending.dirty = true;
    capture();
}

long GifRecorder::centiseconds(app::Time at) const
{
    constexpr app::Time centisecond = app::milliseconds(10);
    return static_cast<long>((at - m_origin + centisecond / 2) / centisecond);
}

void GifRecorder::capture()
{
    if (!m_pending.dirty)
        return;
    const scene::Rect& r = m_pending.rect;
    m_pending.pixels.clear();
    m_pending.pixels.reserve(static_cast<std::size_t>(r.width() * r.height()));
    for (auto y = r.top; y < r.bottom; ++y) {
        const scene::Pixel* row = m_frame.row(static_cast<int>(y));
        m_pending.pixels.insert(m_pending.pixels.end(), row + r.left, row + r.right);
    }
    m_pending.dirty = false;
}

void GifRecorder::emit(long untilCs)
{
    if (m_last)
        m_sink(*std::exchange(m_last, std::nullopt));
    m_last = image::GifFrame{m_pending.rect, std::move(m_pending.pixels), untilCs - m_pending.startCs};
    m_pending.pixels.clear();
}

void GifRecorder::tickStarting(app::Time at)
{
    // Until this tick runs, the frame buffer still shows the end of the
    // moment last redrawn.
    if (at != m_pending.lastMoment)
        capture();
}

void GifRecorder::redrawn(app::Time at, std::span<const scene::Rect> rects)
{
    scene::Rect box;
    for (const scene::Rect& r : rects)
        box = box.united(r.intersected(m_frame.bounds()));
    if (box.empty())
        return;
    if (at != m_pending.lastMoment && centiseconds(at) - m_pending.startCs >= minimumDelay) {
        if (m_pending.dirty)
            throw std::logic_error("a redraw at a new moment came before its tick");
        emit(centiseconds(at));
        m_pending.rect = box;
        m_pending.startCs = centiseconds(at);
    } else {
        m_pending.rect = m_pending.rect.united(box);
    }
    m_pending.lastMoment = at;
    m_pending.dirty = true;
}

void GifRecorder::finish(app::Time end)
{
    capture();
    const long endCs = std::max(centiseconds(end), m_pending.startCs);
    // Too short to be played as it is: the last two frames become one,
    // drawn as things are at the end.
    if (endCs - m_pending.startCs < minimumDelay && m_last) {
        const image::GifFrame previous = *std::exchange(m_last, std::nullopt);
        m_pending.rect = m_pending.rect.united(previous.rect);
        m_pending.startCs -= previous.delay;
        m_pending.dirty = true;
        capture();
    }
    emit(endCs);
    m_sink(*std::exchange(m_last, std::nullopt));
}

} // namespace replay

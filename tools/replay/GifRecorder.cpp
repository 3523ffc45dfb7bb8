/*
 * Keeps two frames back: the pending one, still growing, and m_last, whose delay is known.
 * redrawnAt() widens the pending frame or emits it and starts the next, capture() copies its
 * pixels, and finish() sends both on.
 */
#include "tools/replay/GifRecorder.h"

#include <utility>

namespace replay {

GifRecorder::GifRecorder(const scene::FrameBuffer& frame, int scale, app::Time origin, FrameSink sink)
    : MomentCapture(frame, scale)
    , m_origin(origin)
    , m_sink(std::move(sink))
{
    m_pending.rect = m_frame.bounds();
    m_pending.lastMoment = origin;
    grab();
}

long GifRecorder::centiseconds(app::Time at) const
{
    constexpr app::Time centisecond = app::milliseconds(10);
    // Half a centisecond is added before dividing: 14 ms gives 1, 15 ms gives 2.
    return static_cast<long>((at - m_origin + centisecond / 2) / centisecond);
}

void GifRecorder::grab()
{
    const scene::Rect& r = m_pending.rect;
    m_pending.pixels.clear();
    m_pending.pixels.reserve(static_cast<std::size_t>(r.width() * r.height()));
    for (auto y = r.top; y < r.bottom; ++y) {
        const scene::Pixel* row = m_frame.row(static_cast<int>(y));
        m_pending.pixels.insert(m_pending.pixels.end(), row + r.left, row + r.right);
    }
}

void GifRecorder::emit(long untilCs)
{
    if (m_last)
        m_sink(*std::exchange(m_last, std::nullopt));
    m_last = image::GifFrame{m_pending.rect, std::move(m_pending.pixels), untilCs - m_pending.startCs};
    m_pending.pixels.clear();
}

void GifRecorder::redrawnAt(app::Time at, const scene::Rect& box)
{
    // After a frame starting at 0, a redraw at 14 ms joins it and one at 15 ms starts another.
    if (at != m_pending.lastMoment && centiseconds(at) - m_pending.startCs >= minimumDelay) {
        emit(centiseconds(at));
        m_pending.rect = box;
        m_pending.startCs = centiseconds(at);
    } else {
        m_pending.rect = m_pending.rect.united(box);
    }
    m_pending.lastMoment = at;
}

void GifRecorder::finish(app::Time end)
{
    captureLast();
    // An end before the pending start gives a delay of 0, not a negative one.
    const long endCs = std::max(centiseconds(end), m_pending.startCs);
    // Too short to be played as it is: the last two frames become one,
    // drawn as things are at the end.
    if (endCs - m_pending.startCs < minimumDelay && m_last) {
        const image::GifFrame previous = *std::exchange(m_last, std::nullopt);
        m_pending.rect = m_pending.rect.united(previous.rect);
        // With a previous frame from 0 to 50 and an end at 51, the start returns to 0 and one
        // frame lasts 51.
        m_pending.startCs -= previous.delay;
        grab();
    }
    emit(endCs);
    m_sink(*std::exchange(m_last, std::nullopt));
}

} // namespace replay

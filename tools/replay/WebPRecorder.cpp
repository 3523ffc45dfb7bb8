#include "tools/replay/WebPRecorder.h"

#include <stdexcept>
#include <utility>

namespace replay {

WebPRecorder::WebPRecorder(
    const scene::FrameBuffer& frame, int scale, app::Time start, image::WebPWriter& writer, std::string name)
    : MomentCapture(frame, scale)
    , m_start(start)
    , m_writer(writer)
    , m_name(std::move(name))
    , m_pending{0, m_frame}
    , m_lastMoment(start)
{
}

std::int64_t WebPRecorder::milliseconds(app::Time at) const
{
    constexpr app::Time ms = app::milliseconds(1);
    return static_cast<std::int64_t>((at - m_start + ms / 2) / ms);
}

void WebPRecorder::write(const Picture& picture)
{
    try {
        m_writer.add(picture.pixels, picture.startMs);
    } catch (const image::WriteError& e) {
        throw std::runtime_error("cannot write " + m_name + ": " + e.what());
    }
}

void WebPRecorder::redrawnAt(app::Time at, const scene::Rect&)
{
    // A later moment far enough on starts a picture; its pixels come with
    // capture() once the moment is complete.
    if (at != m_lastMoment && milliseconds(at) - m_pending.startMs >= minimumDuration) {
        if (m_previous)
            write(*m_previous);
        else
            m_previous.emplace();
        // The written picture's pixels become the new one's, to be
        // overwritten: no picture is allocated again.
        std::swap(*m_previous, m_pending);
        m_pending.startMs = milliseconds(at);
    }
    m_lastMoment = at;
}

void WebPRecorder::finish(app::Time end)
{
    captureLast();
    const std::int64_t endMs = std::max(milliseconds(end), m_pending.startMs);
    // Too short to be played as it is: the last picture takes the time of
    // the one before too, showing things as they are at the end.
    if (endMs - m_pending.startMs < minimumDuration && m_previous) {
        m_pending.startMs = m_previous->startMs;
        m_previous.reset();
    }
    if (m_previous)
        write(*m_previous);
    write(m_pending);
    try {
        m_writer.finish(endMs);
    } catch (const image::WriteError& e) {
        throw std::runtime_error("cannot write " + m_name + ": " + e.what());
    }
}

} // namespace replay

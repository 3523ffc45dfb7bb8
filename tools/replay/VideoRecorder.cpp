#include "tools/replay/VideoRecorder.h"

#include <stdexcept>

namespace replay {

VideoRecorder::VideoRecorder(
    const scene::FrameBuffer& frame, app::Time start, image::VideoWriter& writer, std::string name)
    : m_frame(frame)
    , m_start(start)
    , m_writer(writer)
    , m_name(std::move(name))
{
    add(start);
}

std::int64_t VideoRecorder::millisecondsBetween(app::Time from, app::Time to)
{
    constexpr app::Time ms = app::milliseconds(1);
    return static_cast<std::int64_t>((to - from + ms / 2) / ms);
}

void VideoRecorder::check(bool ok, const std::string& error) const
{
    if (!ok)
        throw std::runtime_error("cannot write " + m_name + ": " + error);
}

void VideoRecorder::add(app::Time at)
{
    std::string error;
    check(m_writer.add(m_frame, millisecondsBetween(m_start, at), &error), error);
    m_pending = false;
}

void VideoRecorder::tickBegins(const app::Tick& tick)
{
    // Until this tick runs, the frame buffer still shows the end of the
    // moment last redrawn.
    if (m_pending && tick.handled != m_pendingAt)
        add(m_pendingAt);
}

void VideoRecorder::regionPresented(app::Time at, std::span<const scene::Rect> rects)
{
    for (const scene::Rect& r : rects) {
        if (!r.intersected(m_frame.bounds()).empty()) {
            m_pending = true;
            m_pendingAt = at;
            return;
        }
    }
}

void VideoRecorder::finish(app::Time end)
{
    if (m_pending)
        add(m_pendingAt);
    std::string error;
    check(m_writer.finish(millisecondsBetween(m_start, end), &error), error);
}

} // namespace replay

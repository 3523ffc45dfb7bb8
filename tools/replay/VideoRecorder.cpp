#include "tools/replay/VideoRecorder.h"

#include <stdexcept>

namespace replay {

VideoRecorder::VideoRecorder(
    const scene::FrameBuffer& frame, app::Time start, image::VideoWriter& writer, std::string name)
    : MomentCapture(frame)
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

void VideoRecorder::add(app::Time at)
{
    try {
        m_writer.add(m_frame, millisecondsBetween(m_start, at));
    } catch (const image::WriteError& e) {
        throw std::runtime_error("cannot write " + m_name + ": " + e.what());
    }
}

void VideoRecorder::finish(app::Time end)
{
    captureLast();
    try {
        m_writer.finish(millisecondsBetween(m_start, end));
    } catch (const image::WriteError& e) {
        throw std::runtime_error("cannot write " + m_name + ": " + e.what());
    }
}

} // namespace replay

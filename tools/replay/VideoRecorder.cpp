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

void VideoRecorder::check(bool ok, const std::string& error) const
{
    if (!ok)
        throw std::runtime_error("cannot write " + m_name + ": " + error);
}

void VideoRecorder::add(app::Time at)
{
    std::string error;
    check(m_writer.add(m_frame, millisecondsBetween(m_start, at), &error), error);
}

void VideoRecorder::finish(app::Time end)
{
    captureLast();
    std::string error;
    check(m_writer.finish(millisecondsBetween(m_start, end), &error), error);
}

} // namespace replay

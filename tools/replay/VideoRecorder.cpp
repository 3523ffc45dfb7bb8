/*
 * Passes the picture of each captured moment to a video writer with its timestamp: a frame number
 * at a constant rate, milliseconds otherwise. The constructor adds the opening picture at
 * timestamp 0, capture() adds the later ones, and finish() comes last. The writer is held by
 * reference and must outlive the recorder.
 */
#include "tools/replay/VideoRecorder.h"

#include <stdexcept>

namespace replay {

VideoRecorder::VideoRecorder(const scene::FrameBuffer& frame, int scale, app::Time start, image::VideoWriter& writer,
    std::string name, std::optional<image::FrameRate> rate)
    : MomentCapture(frame, scale)
    , m_start(start)
    , m_writer(writer)
    , m_name(std::move(name))
    , m_rate(rate)
{
    add(start);
}

std::int64_t VideoRecorder::millisecondsBetween(app::Time from, app::Time to)
{
    constexpr app::Time ms = app::milliseconds(1);
    // Half a millisecond is added before the division cuts off the fraction: 15.625 ms gives 16,
    // 15.4 gives 15.
    return static_cast<std::int64_t>((to - from + ms / 2) / ms);
}

std::int64_t VideoRecorder::firstFrameAtOrAfter(app::Duration elapsed, image::FrameRate rate)
{
    // Frame n starts at n × seconds / frames s: the smallest n with
    // n × seconds × 10^9 ≥ elapsed × frames, in exact integers.
    const __int128 numerator = static_cast<__int128>(elapsed) * rate.frames;
    // At 25 frames a second, 40 ms is exactly frame 1, while 50 ms is 1.25 frames and gives frame
    // 2, which starts at 80 ms.
    const __int128 denominator = static_cast<__int128>(rate.seconds) * app::milliseconds(1000);
    return static_cast<std::int64_t>((numerator + denominator - 1) / denominator);
}

std::int64_t VideoRecorder::timestamp(app::Time at) const
{
    return m_rate ? firstFrameAtOrAfter(at - m_start, *m_rate) : millisecondsBetween(m_start, at);
}

void VideoRecorder::add(app::Time at)
{
    try {
        m_writer.add(m_frame, timestamp(at));
    } catch (const image::WriteError& e) {
        throw std::runtime_error("cannot write " + m_name + ": " + e.what());
    }
}

void VideoRecorder::finish(app::Time end)
{
    captureLast();
    try {
        m_writer.finish(timestamp(end));
    } catch (const image::WriteError& e) {
        throw std::runtime_error("cannot write " + m_name + ": " + e.what());
    }
}

} // namespace replay

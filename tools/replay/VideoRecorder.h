#pragma once

#include "app/Clock.h"
#include "scene/FrameBuffer.h"
#include "tools/image/Video.h"
#include "tools/replay/MomentCapture.h"

#include <cstdint>
#include <optional>
#include <string>

namespace replay {

// Turns the loop's redraws into a video's pictures: the picture at `start`
// first, then one at every moment that redraws something, taken once all
// ticks of that moment have been handled, at that moment to the nearest
// millisecond after `start`. At a constant frame rate, each frame shows
// the picture of its own moment instead: the story as it is once every
// tick due at or before that moment has been handled. Throws
// std::runtime_error when the writer fails.
class VideoRecorder final : public MomentCapture {
public:
    // `frame` is the loop's frame buffer, as drawn at `start` on its clock,
    // enlarged `scale` times for the video; `name` is the file's, for
    // messages. `rate` is the writer's constant frame rate, if it has one.
    VideoRecorder(const scene::FrameBuffer& frame, int scale, app::Time start, image::VideoWriter& writer,
        std::string name, std::optional<image::FrameRate> rate = std::nullopt);

    // The last picture is held until `end`, where the video stops.
    void finish(app::Time end);

    static std::int64_t millisecondsBetween(app::Time from, app::Time to);
    // The first frame at `rate` whose moment is `elapsed` or later: the
    // first to show a picture that appears `elapsed` (≥ 0) after the start.
    static std::int64_t firstFrameAtOrAfter(app::Duration elapsed, image::FrameRate rate);

private:
    void redrawnAt(app::Time, const scene::Rect&) override {}
    void capture(app::Time at) override { add(at); }
    void add(app::Time at);
    // `at` on the loop's clock in the writer's units.
    std::int64_t timestamp(app::Time at) const;

    app::Time m_start;
    image::VideoWriter& m_writer;
    std::string m_name;
    std::optional<image::FrameRate> m_rate;
};

} // namespace replay

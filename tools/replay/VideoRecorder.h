#pragma once

#include "app/Clock.h"
#include "scene/FrameBuffer.h"
#include "tools/image/Video.h"
#include "tools/replay/MomentCapture.h"

#include <cstdint>
#include <string>

namespace replay {

// Turns the loop's redraws into a video's pictures: the picture at `start`
// first, then one at every moment that redraws something, taken once all
// ticks of that moment have been handled, at that moment to the nearest
// millisecond after `start`. Throws std::runtime_error when the writer fails.
class VideoRecorder final : public MomentCapture {
public:
    // `frame` is the loop's frame buffer, as drawn at `start` on its clock;
    // `name` is the file's, for messages.
    VideoRecorder(const scene::FrameBuffer& frame, app::Time start, image::VideoWriter& writer, std::string name);

    // The last picture is held until `end`, where the video stops.
    void finish(app::Time end);

    static std::int64_t millisecondsBetween(app::Time from, app::Time to);

private:
    void redrawnAt(app::Time, const scene::Rect&) override {}
    void capture(app::Time at) override { add(at); }
    void add(app::Time at);

    app::Time m_start;
    image::VideoWriter& m_writer;
    std::string m_name;
};

} // namespace replay

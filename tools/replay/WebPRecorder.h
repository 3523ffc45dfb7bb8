#pragma once

#include "app/Clock.h"
#include "scene/FrameBuffer.h"
#include "tools/image/WebP.h"
#include "tools/replay/MomentCapture.h"

#include <cstdint>
#include <optional>
#include <string>

namespace replay {

// Turns the loop's redraws into an animated WebP's pictures, on the GIF's
// timeline in milliseconds: the picture at `start` first, then one for every
// moment that redraws something, as things are once all ticks of that moment
// have been handled. A picture starts at its moment rounded to the nearest
// millisecond after `start`, so rounding never adds up. Browsers play a
// picture of 10 ms or less as 100 ms, so, as in the GIF, a moment less than
// `minimumDuration` after the picture before joins it (the picture then shows
// the later moment), and a too short end joins the last picture.
//
// Whole pictures of whatever size the frame buffer has go to the writer, one
// picture after they end: two are held. Throws std::runtime_error naming the
// file when the writer fails.
class WebPRecorder final : public MomentCapture {
public:
    static constexpr std::int64_t minimumDuration = 20; // ms

    // `frame` is the loop's frame buffer, as drawn at `start` on its clock,
    // enlarged `scale` times for the file; `name` is the file's, for
    // messages.
    WebPRecorder(const scene::FrameBuffer& frame, int scale, app::Time start, image::WebPWriter& writer, std::string name);

    // Holds the last picture until `end`, where the animation stops, and
    // has the writer write the file.
    void finish(app::Time end);

private:
    struct Picture {
        std::int64_t startMs = 0;
        scene::FrameBuffer pixels;
    };

    void redrawnAt(app::Time at, const scene::Rect& box) override;
    void capture(app::Time) override { m_pending.pixels = m_frame; }

    std::int64_t milliseconds(app::Time at) const;
    void write(const Picture& picture);

    app::Time m_start;
    image::WebPWriter& m_writer;
    std::string m_name;
    Picture m_pending; // the picture being made: its moments are still coming
    app::Time m_lastMoment;
    std::optional<Picture> m_previous; // made, kept back in case the end joins it
};

} // namespace replay

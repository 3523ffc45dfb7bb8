#pragma once

#include "app/Clock.h"
#include "scene/FrameBuffer.h"
#include "tools/image/GifWriter.h"
#include "tools/replay/MomentCapture.h"

#include <functional>
#include <optional>
#include <span>

namespace replay {

// Turns the loop's redraws into GIF frames. The first frame is the whole
// client area at t = 0; after that every moment that redraws something
// gives one frame, the bounding box of what it redrew, holding the pixels
// as they are once all ticks of that moment have been handled.
//
// Delays come from the timeline: a frame starting at t is shown from
// round(t / 10 ms) centiseconds on, so rounding errors never add up. Browsers
// play a delay of 0 or 1 centisecond as 10, so a moment that would start a
// frame shorter than that joins the frame before it instead.
//
// Frames go to a sink as soon as they are final, which is one frame after
// they end: a too short end may still join the last one.
class GifRecorder final : public MomentCapture {
public:
    // Takes each frame once it is final (a GifWriter's add, say). May throw
    // to stop the recording.
    using FrameSink = std::function<void(image::GifFrame&& frame)>;

    // `frame` is the loop's frame buffer, already drawn for t = 0, which
    // is `origin` on the loop's clock; the frames, enlarged `scale` times,
    // go to `sink`.
    GifRecorder(const scene::FrameBuffer& frame, int scale, app::Time origin, FrameSink sink);

    // Ends the animation at `end`, where the last frame stops, and gives
    // the last frame to the sink.
    void finish(app::Time end);

    // The shortest delay a frame gets, in centiseconds.
    static constexpr long minimumDelay = 2;

private:
    struct Pending {
        scene::Rect rect;
        long startCs = 0;
        app::Time lastMoment = 0;
        std::vector<scene::Pixel> pixels;
    };

    void redrawnAt(app::Time at, const scene::Rect& box) override;
    void capture(app::Time) override { grab(); }

    long centiseconds(app::Time at) const;
    // Takes the pending frame's pixels as the frame buffer shows them.
    void grab();
    void emit(long untilCs);

    app::Time m_origin;
    Pending m_pending;
    std::optional<image::GifFrame> m_last; // emitted, not yet given to the sink
    FrameSink m_sink;
};

} // namespace replay

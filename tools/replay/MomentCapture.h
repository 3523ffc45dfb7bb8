#pragma once

#include "app/Clock.h"
#include "app/LoopObserver.h"
#include "scene/FrameBuffer.h"

#include <span>

namespace replay {

// Hears the loop's redraws and takes the frame buffer once every tick of a
// moment that redrew something has been handled: when the first tick of a
// later moment begins (until it runs, the buffer still shows the end of the
// moment last redrawn), or at the end, by captureLast(). The GIF and the
// video recorders are two of these.
//
// Recorders see the frame enlarged (--scale): `m_frame` is the loop's frame
// buffer enlarged `scale` times with nearest neighbour, brought up to date
// here, where it was redrawn, just before each capture, and the boxes they
// are told of are in its pixels. At scale 1 it is the loop's buffer itself.
class MomentCapture : public app::LoopObserver {
public:
    // A tick handled at `at` is about to change things.
    void tickStarting(app::Time at);
    // The loop presented what it redrew at `at`. Throws std::logic_error
    // when a redraw at a new moment comes before that moment's tick.
    void redrawn(app::Time at, std::span<const scene::Rect> rects);

    // app::LoopObserver: the same two, from the loop.
    void tickBegins(const app::Tick& tick) final { tickStarting(tick.handled); }
    void regionRedrawn(app::Time at, std::span<const scene::Rect> rects) final { redrawn(at, rects); }

protected:
    // `frame` is the loop's frame buffer, enlarged `scale` times (1 to
    // image::maxEnlargement) for the recorder.
    MomentCapture(const scene::FrameBuffer& frame, int scale);
    // Something inside `box` (within the enlarged frame) was redrawn at `at`.
    virtual void redrawnAt(app::Time at, const scene::Rect& box) = 0;
    // The frame buffer shows moment `at` complete.
    virtual void capture(app::Time at) = 0;
    // Takes the last moment redrawn, if it has not been taken yet.
    void captureLast();

private:
    const scene::FrameBuffer& m_source;
    int m_scale;
    scene::FrameBuffer m_enlarged; // empty at scale 1
    scene::Rect m_stale;           // of the source, redrawn since it was last enlarged

protected:
    // What the recorder takes its pictures from.
    const scene::FrameBuffer& m_frame;

private:
    // Brings m_enlarged up to date, then captures.
    void take(app::Time at);

    bool m_pending = false; // redrawn at m_pendingAt, not taken yet
    app::Time m_pendingAt = 0;
};

} // namespace replay

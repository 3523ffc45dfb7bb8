#pragma once

// Whole animations written and read back, for tests only: the tool itself
// streams its frames through image::GifWriter and never reads a GIF.

#include "scene/FrameBuffer.h"
#include "tools/image/GifWriter.h"
#include "tools/replay/GifRecorder.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

using image::GifFrame;

struct Animation {
    int width = 0;
    int height = 0;
    std::vector<GifFrame> frames; // the first one covers the whole canvas
};

// A GifRecorder whose frames are kept, for finish() to return.
class GifCollector {
public:
    GifCollector(const scene::FrameBuffer& frame, app::Time origin, int scale = 1);
    replay::GifRecorder& recorder() { return m_recorder; }
    // The animation up to `end`.
    Animation finish(app::Time end);

private:
    Animation m_animation;
    replay::GifRecorder m_recorder;
};

// Writes the whole animation through a GifWriter whose palette holds the
// colours that occur. Throws image::WriteError naming the file when it
// cannot (more than 256 colours, say), and leaves no file then (an older
// one stays).
void writeGif(const Animation& animation, const std::string& path);

// What a GIF holds, frame by frame, as a viewer composes it.
struct DecodedGif {
    struct Frame {
        scene::Rect rect;
        int delay = 0; // centiseconds
        int disposal = 0;
    };
    int width = 0;
    int height = 0;
    // The NETSCAPE2.0 block's count (repeats after the first play, 0 for
    // ever), or -1 when there is none (the animation plays once).
    int loopCount = -1;
    std::vector<Frame> frames;
    scene::FrameBuffer last; // the canvas after the last frame
};

// Reads a GIF back, composing every frame over the ones before it (honouring
// transparency and disposal); `onFrame` sees the canvas after each frame,
// with `gif` filled so far. Throws codec::DecodeError saying why when the
// file cannot be read.
using GifFrameVisitor = std::function<void(std::size_t index, const scene::FrameBuffer& canvas)>;
void readGif(const std::string& path, DecodedGif& gif, const GifFrameVisitor& onFrame = {});

} // namespace testing_support

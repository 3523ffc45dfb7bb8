#pragma once

#include "scene/FrameBuffer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace image {

// One picture of an animation: a rectangle of the canvas, drawn over what
// the frames before it left there, shown for `delay` centiseconds.
struct GifFrame {
    scene::Rect rect;
    std::vector<scene::Pixel> pixels; // rect.width() × rect.height(), row by row
    long delay = 0;                   // centiseconds
};

struct Animation {
    int width = 0;
    int height = 0;
    std::vector<GifFrame> frames; // the first one covers the whole canvas
};

// Writes the animation as a GIF that loops for ever, with one global palette
// of the colours that occur; fails when there are more than 256 of them.
// Pixels a frame does not change are written transparent, and a frame that
// changes nothing lends its time to the one before, which keeps the file small
// and the timing unchanged. Leaves no file behind on failure.
bool writeGif(const Animation& animation, const std::string& path, std::string* error = nullptr);

// What a GIF holds, frame by frame, as a viewer composes it.
struct DecodedGif {
    struct Frame {
        scene::Rect rect;
        int delay = 0; // centiseconds
        int disposal = 0;
    };
    int width = 0;
    int height = 0;
    std::vector<Frame> frames;
    scene::FrameBuffer last; // the canvas after the last frame
};

// Reads a GIF back, composing every frame over the ones before it (honouring
// transparency and disposal); `onFrame` sees the canvas after each frame.
using GifFrameVisitor = std::function<void(std::size_t index, const scene::FrameBuffer& canvas)>;
bool readGif(const std::string& path, DecodedGif& gif, const GifFrameVisitor& onFrame = {},
    std::string* error = nullptr);

} // namespace image

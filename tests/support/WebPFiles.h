#pragma once

// Animated WebP files read back as a viewer shows them, for tests only: the
// tool itself only writes them.

#include "scene/FrameBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct DecodedWebP {
    struct Frame {
        std::int64_t startMs = 0;
        std::int64_t durationMs = 0;
    };
    int width = 0;
    int height = 0;
    int loopCount = 0;     // as stored: 0 for ever, else the number of plays
    bool animated = false; // false: a still picture (one frame, no loop count)
    bool lossless = true;  // every frame stored losslessly
    std::vector<Frame> frames;
    scene::FrameBuffer last; // the canvas of the last frame
};

// Reads a WebP with libwebp's animation decoder, which composes every frame
// over the canvas; `onFrame` sees the whole canvas of each frame, with
// `webp` filled so far. Throws codec::DecodeError saying why when the file
// cannot be read or has a pixel that is not opaque.
using WebPFrameVisitor = std::function<void(std::size_t index, const scene::FrameBuffer& canvas)>;
void readWebP(const std::string& path, DecodedWebP& webp, const WebPFrameVisitor& onFrame = {});

} // namespace testing_support

#pragma once

#include "scene/FrameBuffer.h"
#include "tools/image/WriteError.h"

#include <cstdio>

namespace image {

// Writes the frame as an 8-bit RGB PNG to `file`, which stays the caller's
// to flush and close, enlarged `scale` times (nearest neighbour, see
// Enlarge.h) one row at a time: nothing of the size of the enlarged picture
// is held. Throws WriteError with the reason when it cannot be written.
void writePng(const scene::FrameBuffer& frame, std::FILE* file, int scale = 1);

} // namespace image

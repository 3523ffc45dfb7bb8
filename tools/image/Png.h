#pragma once

#include "scene/FrameBuffer.h"
#include "tools/image/WriteError.h"

#include <cstdio>

namespace image {

// Writes the frame as an 8-bit RGB PNG to `file`, which stays the caller's
// to flush and close. Throws WriteError with the reason when it cannot be
// written.
void writePng(const scene::FrameBuffer& frame, std::FILE* file);

} // namespace image

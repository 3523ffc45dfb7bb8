#pragma once

#include "scene/FrameBuffer.h"

#include <cstdio>
#include <string>

namespace image {

// Writes the frame as an 8-bit RGB PNG to `file`, which stays the caller's
// to flush and close. Returns false, with the reason in `error`, when it
// cannot be written.
bool writePng(const scene::FrameBuffer& frame, std::FILE* file, std::string* error = nullptr);

} // namespace image

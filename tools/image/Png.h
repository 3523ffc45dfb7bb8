#pragma once

#include "scene/FrameBuffer.h"

#include <string>

namespace image {

// Writes the frame as an 8-bit RGB PNG. The file appears whole or not at
// all (see AtomicOutput); "-" is standard output. Returns false, with the
// reason in `error`, when it cannot be written.
bool writePng(const scene::FrameBuffer& frame, const std::string& path, std::string* error = nullptr);

// Reads an RGB or RGBA PNG into a frame buffer (for tests and comparisons).
bool readPng(const std::string& path, scene::FrameBuffer& frame, std::string* error = nullptr);

} // namespace image

#pragma once

// Reading back what the tool writes, and writing pictures for a failing
// test to leave behind: for tests only, never linked into the tool.

#include "scene/FrameBuffer.h"

#include <string>

namespace testing_support {

// Writes the frame as a PNG file at `path` (no temporary file: a test's
// own folder).
bool writePngFile(const scene::FrameBuffer& frame, const std::string& path, std::string* error = nullptr);

// Reads an RGB or RGBA PNG into a frame buffer.
bool readPng(const std::string& path, scene::FrameBuffer& frame, std::string* error = nullptr);

} // namespace testing_support

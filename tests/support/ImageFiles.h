#pragma once

// Reading back what the tool writes, and writing pictures for a failing
// test to leave behind: for tests only, never linked into the tool.

#include "scene/FrameBuffer.h"
#include "tools/image/WriteError.h"

#include <string>

namespace testing_support {

// The reason an image writer's call refused, or "" when it went through.
template <class Call>
std::string refusal(Call&& call)
{
    try {
        call();
    } catch (const image::WriteError& e) {
        return e.what();
    }
    return "";
}

// Writes the frame as a PNG file at `path` (no temporary file: a test's
// own folder). Throws image::WriteError naming the file when it cannot.
void writePngFile(const scene::FrameBuffer& frame, const std::string& path);

// Reads an RGB or RGBA PNG into a frame buffer. Throws codec::DecodeError
// naming the file when it cannot.
scene::FrameBuffer readPng(const std::string& path);

} // namespace testing_support

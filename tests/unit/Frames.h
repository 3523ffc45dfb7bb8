#pragma once

// What every test that compares pictures shares: the standard 16 colours,
// and a frame comparison that says where two frames differ.

#include "scene/FrameBuffer.h"
#include "scene/Types.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace testing_support {

// The standard 16 colours in colour-table order (black, maroon, ... white):
// the colours of the pictures and of the icon.
extern const std::vector<scene::TColor> kStandardColors;

// The same colours as frame buffer pixels.
std::set<scene::Pixel> standardPixels();

// Succeeds when both frames are equal. Otherwise names the first differing
// pixel (or the sizes) and leaves `<name>-actual.png` and
// `<name>-expected.png` in the build's test-frames folder.
::testing::AssertionResult sameFrame(
    const scene::FrameBuffer& actual, const scene::FrameBuffer& expected, const std::string& name);

} // namespace testing_support

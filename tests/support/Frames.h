#pragma once

// What every test that compares pictures shares: the standard 16 colours,
// a frame comparison that says where two frames differ, painting and
// enlarging by hand, and fresh files to write pictures to.

#include "scene/FrameBuffer.h"
#include "scene/Types.h"

#include <gtest/gtest.h>

#include <filesystem>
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

// Fills `r` of the frame with `p`.
void paint(scene::FrameBuffer& frame, scene::Rect r, scene::Pixel p);

// The frame with each pixel as a block of factor x factor, written the
// slow, obvious way (each pixel looked up): what enlarged exports are
// checked against.
scene::FrameBuffer enlargedPixelByPixel(const scene::FrameBuffer& from, int factor);

// `name` in the build's folder `folder`, which is made; a file left there
// by an earlier run is removed.
std::filesystem::path scratchFile(const std::string& folder, const std::string& name);

} // namespace testing_support

/*
 * Compares frame buffers for tests and explains a mismatch in text and pictures. A comparison that
 * fails describes the first difference and writes both frames through writePngFile under
 * PRECHOD_BINARY_DIR. The painting and enlarging helpers build expected frames with plain
 * per-pixel loops, independent of the code under test. Paths are made ready on demand, so a test
 * needs no set-up of its own.
 */
#include "Frames.h"

#include "ImageFiles.h"

#include <filesystem>
#include <sstream>

namespace testing_support {

const std::vector<scene::TColor> kStandardColors = {scene::clBlack, scene::clMaroon, scene::clGreen, scene::clOlive,
    scene::clNavy, scene::clPurple, scene::clTeal, scene::clSilver, scene::clGray, scene::clRed, scene::clLime,
    scene::clYellow, scene::clBlue, scene::clFuchsia, scene::clAqua, scene::clWhite};

std::set<scene::Pixel> standardPixels()
{
    std::set<scene::Pixel> out;
    for (scene::TColor c : kStandardColors)
        out.insert(scene::toPixel(c));
    return out;
}

namespace {

// Compares sizes first, so the loops below can use one frame's bounds for both. Rows are scanned
// from the top: with differences at (5, 0) and (0, 1), it reports (5, 0).
std::string firstDifference(const scene::FrameBuffer& actual, const scene::FrameBuffer& expected)
{
    std::ostringstream text;
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        text << "size " << actual.width() << "x" << actual.height() << ", expected " << expected.width() << "x"
             << expected.height();
        return text.str();
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                // std::hex comes after the coordinates, which therefore print in decimal, and
                // stays in force for the second pixel value.
                text << "first difference at (" << x << ", " << y << "): 0x" << std::hex << actual.pixel(x, y)
                     << ", expected 0x" << expected.pixel(x, y);
                return text.str();
            }
        }
    }
    return "equal pixels, unequal frames";
}

} // namespace

::testing::AssertionResult sameFrame(
    const scene::FrameBuffer& actual, const scene::FrameBuffer& expected, const std::string& name)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::filesystem::path dir = std::filesystem::path(PRECHOD_BINARY_DIR) / "test-frames";
    std::filesystem::create_directories(dir);
    const std::string base = (dir / name).string();
    try {
        writePngFile(actual, base + "-actual.png");
        writePngFile(expected, base + "-expected.png");
    } catch (const image::WriteError& e) {
        // When the pictures cannot be written, the test still learns where the frames differ, with
        // the write error in place of the folder.
        return ::testing::AssertionFailure() << name << ": " << firstDifference(actual, expected) << " (" << e.what() << ")";
    }
    return ::testing::AssertionFailure()
        << name << ": " << firstDifference(actual, expected) << " (pictures in " << dir.string() << ")";
}

void paint(scene::FrameBuffer& frame, scene::Rect r, scene::Pixel p)
{
    // Right and bottom are exclusive: left 1, top 1, right 3, bottom 2 paints (1, 1) and (2, 1).
    // An empty rectangle paints nothing.
    for (auto y = r.top; y < r.bottom; ++y)
        for (auto x = r.left; x < r.right; ++x)
            frame.setPixel(int(x), int(y), p);
}

scene::FrameBuffer enlargedPixelByPixel(const scene::FrameBuffer& from, int factor)
{
    scene::FrameBuffer to(from.width() * factor, from.height() * factor);
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x)
            to.setPixel(x, y, from.pixel(x / factor, y / factor));
    return to;
}

std::filesystem::path scratchFile(const std::string& folder, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(PRECHOD_BINARY_DIR) / folder;
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    // Removing a file that is not there is no error, so a first run passes here too.
    std::filesystem::remove(path);
    return path;
}

} // namespace testing_support

#pragma once

#include "scene/Painter.h"
#include "scene/Types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace scene {

// A picture as read from a picture block: one colour-table index per pixel,
// top row first, and the colour entries that were read.
class Picture {
public:
    Picture() = default;
    // `indices` holds width x height entries, top row first.
    Picture(int width, int height, std::vector<TColor> colors, std::vector<std::uint8_t> indices,
        int bitsPerPixel = 4);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    int bitsPerPixel() const { return m_bitsPerPixel; }
    const std::vector<TColor>& colors() const { return m_colors; }
    const std::vector<std::uint8_t>& indices() const { return m_indices; }
    std::uint8_t index(int x, int y) const { return m_indices[static_cast<std::size_t>(y) * m_width + x]; }
    // The colour of pixel (x, y); an index beyond the entries read is black.
    TColor color(int x, int y) const;

    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    // The colour of the bottom-left pixel; white for a 1-bit picture.
    TColor keyColor() const;
    // One flag per pixel, true where the pixel has the key colour. Made on
    // first use and kept until the see-through flag changes.
    const std::vector<bool>& seeThroughMask() const;

    // The picture drawn drawnWidth x drawnHeight, as the runs of the pixels
    // that show (all of them unless see-through). Made on first use and kept
    // for one size at a time, until the see-through flag changes; no larger
    // than kMaxRunPixels.
    const RowRuns& runsAt(std::int64_t drawnWidth, std::int64_t drawnHeight) const;
    static constexpr std::int64_t kMaxRunPixels = std::int64_t(1) << 21;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<TColor> m_colors;
    std::vector<std::uint8_t> m_indices;
    int m_bitsPerPixel = 4;
    bool m_transparent = false;
    mutable bool m_maskBuilt = false;
    mutable std::vector<bool> m_mask;
    mutable bool m_runsBuilt = false;
    mutable RowRuns m_runs;
};

// Reads one picture block (class-name length, class name, size, bitmap file).
// Returns no picture for an unknown class name; throws scene::Error with
// "Stream read error" or "Bitmap image is not valid" for a malformed block.
// Accepts uncompressed bitmaps of 1, 4 and 8 bits per pixel with a header of
// at least 40 bytes; see Picture.cpp for the exact limits.
std::optional<Picture> readPictureBlock(std::span<const std::uint8_t> block);

// Builds the block for a bitmap file, as the scene description stores it.
std::vector<std::uint8_t> makePictureBlock(std::span<const std::uint8_t> bitmapFile);

struct PlacementFlags {
    bool stretch = false;
    bool proportional = false;
    bool center = false;
};

// Where the picture is drawn inside a box of boxWidth x boxHeight, in the
// box's coordinates.
Rect drawnRect(int pictureWidth, int pictureHeight, std::int64_t boxWidth, std::int64_t boxHeight,
    PlacementFlags flags);

// Draws the picture scaled to `drawn` (local coordinates), nearest
// neighbour, leaving key-coloured samples out when it is see-through.
void drawPicture(Painter& painter, const Picture& picture, const Rect& drawn);

} // namespace scene

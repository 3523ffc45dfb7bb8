#pragma once

#include "scene/Painter.h"
#include "scene/Types.h"

#include <array>
#include <cstdint>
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
    // One flag per colour-table index, true where that index gives the key
    // colour (an index beyond the entries read gives black): where the
    // picture can be seen through when it is see-through.
    std::array<bool, 256> keyedIndices() const;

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
    mutable bool m_runsBuilt = false;
    mutable RowRuns m_runs;
};

} // namespace scene

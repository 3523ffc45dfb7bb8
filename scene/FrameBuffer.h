#pragma once

#include "scene/Types.h"

#include <cstdint>
#include <vector>

namespace scene {

// The client area's pixels, row by row, 0x00RRGGBB.
class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height, TColor fill = clBlack);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rect bounds() const { return {0, 0, m_width, m_height}; }

    Pixel* row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const Pixel* row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    Pixel pixel(int x, int y) const { return row(y)[x]; }
    TColor color(int x, int y) const { return toTColor(pixel(x, y)); }
    void setPixel(int x, int y, Pixel p) { row(y)[x] = p; }

    const std::vector<Pixel>& pixels() const { return m_pixels; }

    // Keeps the pixels that stay inside; new pixels are `fill`.
    void resize(int width, int height, TColor fill = clBlack);

    friend bool operator==(const FrameBuffer&, const FrameBuffer&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
};

} // namespace scene

#include "scene/FrameBuffer.h"

#include <algorithm>

namespace scene {

FrameBuffer::FrameBuffer(int width, int height, TColor fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(static_cast<std::size_t>(m_width) * m_height, toPixel(fill))
{
}

void FrameBuffer::resize(int width, int height, TColor fill)
{
    FrameBuffer resized(width, height, fill);
    int w = std::min(m_width, resized.m_width);
    int h = std::min(m_height, resized.m_height);
    for (int y = 0; y < h; ++y)
        std::copy_n(row(y), w, resized.row(y));
    *this = std::move(resized);
}

} // namespace scene

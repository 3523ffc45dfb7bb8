#include "platform/common/KeptPicture.h"

#include <algorithm>

namespace platform::common {

void KeptPicture::resize(int width, int height, scene::Pixel fill)
{
    const int oldWidth = m_pixels.width();
    const int oldHeight = m_pixels.height();
    m_pixels.resize(width, height);
    for (int y = 0; y < m_pixels.height(); ++y) {
        scene::Pixel* row = m_pixels.row(y);
        const int keep = y < oldHeight ? std::min(oldWidth, m_pixels.width()) : 0;
        std::fill(row + keep, row + m_pixels.width(), fill);
    }
}

void KeptPicture::fill(scene::Pixel p)
{
    for (int y = 0; y < m_pixels.height(); ++y)
        std::fill_n(m_pixels.row(y), m_pixels.width(), p);
}

std::vector<scene::Rect> KeptPicture::take(const scene::FrameBuffer& frame, const scene::Region& damage)
{
    if (frame.width() != width() || frame.height() != height())
        resize(frame.width(), frame.height());
    std::vector<scene::Rect> copied;
    for (const scene::Rect& rect : damage.rects()) {
        const scene::Rect r = rect.intersected(frame.bounds());
        if (r.empty())
            continue;
        for (std::int64_t y = r.top; y < r.bottom; ++y) {
            const scene::Pixel* from = frame.row(static_cast<int>(y)) + r.left;
            std::copy(from, from + r.width(), m_pixels.row(static_cast<int>(y)) + r.left);
        }
        copied.push_back(r);
    }
    return copied;
}

} // namespace platform::common

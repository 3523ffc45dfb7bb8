#pragma once

#include "scene/FrameBuffer.h"
#include "scene/Region.h"
#include "scene/Types.h"

#include <vector>

namespace platform::common {

// The picture as the window last got it, row by row from the top in the
// frame's format (0x00RRGGBB), kept by a backend whose window system keeps
// nothing of a window's pixels and asks for an area again (Windows'
// WM_PAINT): that area is painted from here at once, not at the loop's next
// pass. A backend that compares a present with what its window shows (the
// page's canvas) keeps it too.
class KeptPicture {
public:
    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    scene::Rect bounds() const { return m_pixels.bounds(); }
    const scene::Pixel* row(int y) const { return m_pixels.row(y); }
    scene::Pixel* row(int y) { return m_pixels.row(y); }

    // A new size: what lies inside both sizes keeps its pixels, as the
    // frame's do; new pixels are `fill` until presented.
    void resize(int width, int height, scene::Pixel fill = 0);
    // Every pixel becomes `p`.
    void fill(scene::Pixel p);

    // Takes a present: the picture follows the frame's size, then the
    // damage's pixels (clipped to the frame) are copied in. Returns the
    // rectangles copied, clipped, in the damage's order (empty ones left
    // out): what is to go to the window now.
    std::vector<scene::Rect> take(const scene::FrameBuffer& frame, const scene::Region& damage);

private:
    scene::FrameBuffer m_pixels;
};

} // namespace platform::common

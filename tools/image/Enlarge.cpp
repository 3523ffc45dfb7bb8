#include "tools/image/Enlarge.h"

#include <algorithm>

namespace image {

void enlargeRow(const scene::Pixel* from, int count, int factor, scene::Pixel* to)
{
    if (factor == 1) {
        std::copy_n(from, count, to);
        return;
    }
    for (int x = 0; x < count; ++x, to += factor)
        std::fill_n(to, factor, from[x]);
}

scene::Rect enlarged(const scene::Rect& box, int factor)
{
    return {box.left * factor, box.top * factor, box.right * factor, box.bottom * factor};
}

void enlargeInto(const scene::FrameBuffer& from, const scene::Rect& box, int factor, scene::FrameBuffer& to)
{
    const scene::Rect r = box.intersected(from.bounds());
    if (r.empty())
        return;
    const int left = static_cast<int>(r.left);
    const int width = static_cast<int>(r.width());
    const std::size_t enlargedWidth = static_cast<std::size_t>(width) * factor;
    for (int y = static_cast<int>(r.top); y < r.bottom; ++y) {
        scene::Pixel* first = to.row(y * factor) + static_cast<std::size_t>(left) * factor;
        enlargeRow(from.row(y) + left, width, factor, first);
        for (int copy = 1; copy < factor; ++copy)
            std::copy_n(first, enlargedWidth, to.row(y * factor + copy) + static_cast<std::size_t>(left) * factor);
    }
}

} // namespace image

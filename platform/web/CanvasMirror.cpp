#include "platform/web/CanvasMirror.h"

#include <algorithm>
#include <cstring>

namespace platform::web {

namespace {

// Two neighbouring pixels at a time, as one little-endian 64-bit word
// (WebAssembly has 64-bit integers): the comparison and the copy below take
// half the steps, and the frame's two pixels become the canvas's two words
// with the same operations as one.
constexpr std::uint64_t canvasPair(std::uint64_t p)
{
    return 0xFF000000FF000000u | ((p >> 16) & 0x000000FF000000FFu) | (p & 0x0000FF000000FF00u)
        | ((p & 0x000000FF000000FFu) << 16);
}

std::uint64_t pairAt(const void* at)
{
    std::uint64_t pair;
    std::memcpy(&pair, at, sizeof pair);
    return pair;
}

} // namespace

void CanvasMirror::resize(int width, int height)
{
    m_seen.resize(width, height);
    m_pixels.assign(static_cast<std::size_t>(m_seen.width()) * static_cast<std::size_t>(m_seen.height()), 0);
    forget();
}

void CanvasMirror::forget()
{
    m_seen.fill(kUnknown);
}

scene::Region CanvasMirror::update(const scene::FrameBuffer& frame, const scene::Region& damage)
{
    scene::Region changed;
    const scene::Rect bounds = frame.bounds().intersected(m_seen.bounds());
    for (const scene::Rect& r : damage.rects()) {
        const scene::Rect rect = r.intersected(bounds);
        if (rect.empty())
            continue;
        // The box of the pixels that differ, grown as they are found.
        std::int64_t left = rect.right, right = rect.left, top = rect.bottom, bottom = rect.top;
        for (std::int64_t y = rect.top; y < rect.bottom; ++y) {
            // Only the columns the damage says can have changed (a moving
            // see-through picture's, say) are looked at: the others are
            // as the canvas shows them.
            const scene::Region::Columns columns = damage.columns(y, rect);
            if (columns.empty())
                continue;
            const std::int64_t begin = columns.begin;
            const std::int64_t stop = columns.end;
            const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_seen.width());
            const scene::Pixel* in = frame.row(static_cast<int>(y));
            scene::Pixel* seen = m_seen.row(static_cast<int>(y));
            // The row's first and last pixel that differ, each sought from
            // its own end, two pixels a step and then the one that differs;
            // what lies between is taken over whole, without a test a
            // pixel (this runs at every pass, in WebAssembly).
            std::int64_t first = begin;
            while (first + 2 <= stop && pairAt(seen + first) == pairAt(in + first))
                first += 2;
            while (first < stop && seen[first] == in[first])
                ++first;
            if (first == stop)
                continue;
            // Pixel `first` differs: neither search from the right passes it.
            std::int64_t end = stop;
            while (end - 2 >= first && pairAt(seen + end - 2) == pairAt(in + end - 2))
                end -= 2;
            while (seen[end - 1] == in[end - 1])
                --end;
            std::memcpy(seen + first, in + first, static_cast<std::size_t>(end - first) * sizeof(scene::Pixel));
            std::uint32_t* out = m_pixels.data() + row;
            std::int64_t x = first;
            for (; x + 2 <= end; x += 2) {
                const std::uint64_t pair = canvasPair(pairAt(in + x));
                std::memcpy(out + x, &pair, sizeof pair);
            }
            if (x < end)
                out[x] = canvasWord(in[x]);
            left = std::min(left, first);
            right = std::max(right, end);
            top = std::min(top, y);
            bottom = y + 1;
        }
        if (left < right)
            changed.add({left, top, right, bottom});
    }
    return changed;
}

} // namespace platform::web

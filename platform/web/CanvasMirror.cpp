#include "platform/web/CanvasMirror.h"

#include <algorithm>

namespace platform {

namespace {

std::int64_t area(const scene::Rect& r)
{
    return r.empty() ? 0 : r.width() * r.height();
}

// Whether one put of both boxes' union costs no more pixels than two puts:
// the union adds nothing beyond what the two cover, overlap counted once.
bool worthMerging(const scene::Rect& a, const scene::Rect& b)
{
    const scene::Rect both = a.united(b);
    return area(both) <= area(a) + area(b) - area(a.intersected(b));
}

} // namespace

void CanvasMirror::resize(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
    m_changed.clear();
}

void CanvasMirror::forget()
{
    std::fill(m_pixels.begin(), m_pixels.end(), 0u);
}

void CanvasMirror::update(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects)
{
    const scene::Rect bounds = frame.bounds().intersected(scene::Rect{0, 0, m_width, m_height});
    for (const scene::Rect& r : rects) {
        const scene::Rect rect = r.intersected(bounds);
        if (rect.empty())
            continue;
        // The box of the pixels that differ, grown as they are found.
        std::int64_t left = rect.right, right = rect.left, top = rect.bottom, bottom = rect.top;
        for (std::int64_t y = rect.top; y < rect.bottom; ++y) {
            const scene::Pixel* in = frame.row(static_cast<int>(y));
            std::uint32_t* out = m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
            std::int64_t first = -1, last = -1;
            for (std::int64_t x = rect.left; x < rect.right; ++x) {
                const std::uint32_t word = canvasWord(in[x]);
                if (out[x] != word) {
                    out[x] = word;
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
            if (first < 0)
                continue;
            left = std::min(left, first);
            right = std::max(right, last + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
        if (left < right)
            note({left, top, right, bottom});
    }
}

void CanvasMirror::note(const scene::Rect& changed)
{
    scene::Rect box = changed;
    // A box that merges may now merge with one it did not before.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = m_changed.begin(); it != m_changed.end(); ++it) {
            if (it->contains(box) || box.contains(*it) || worthMerging(*it, box)) {
                box = box.united(*it);
                m_changed.erase(it);
                merged = true;
                break;
            }
        }
    }
    m_changed.push_back(box);
}

std::vector<scene::Rect> CanvasMirror::takeChanged()
{
    std::vector<scene::Rect> changed;
    changed.swap(m_changed);
    return changed;
}

} // namespace platform

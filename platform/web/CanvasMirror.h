#pragma once

#include "scene/FrameBuffer.h"
#include "scene/Types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// What the page's canvas holds, kept beside it in the canvas's own byte
// order (RGBA, opaque). A present converts its rectangles into it and notes
// only the pixels that differ from what the canvas already shows; the page
// puts those from this one buffer, which it views once, instead of a copy
// of every rectangle. Redraws often compose pixels that come out as they
// were (a figure's old box under its new one), and a pixel put again as it
// is still costs the browser a repaint of its area.
class CanvasMirror {
public:
    // The canvas's size; everything it shows is unknown until put.
    void resize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixels, four bytes each, row after row.
    const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(m_pixels.data()); }

    // Takes the rectangles' pixels (clipped to both the frame and the
    // canvas) and notes the box of those that changed in each.
    void update(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects);
    // The canvas lost what it showed (a new or restored canvas): every pixel
    // counts as changed at the next update.
    void forget();
    // The areas to put since the last take; boxes that meet are merged
    // where that puts no more pixels than the two boxes apart would.
    // Clears them.
    std::vector<scene::Rect> takeChanged();
    bool hasChanges() const { return !m_changed.empty(); }

    // A frame buffer's pixel (0x00RRGGBB) as the canvas's bytes R, G, B, 255
    // read as one little-endian word.
    static constexpr std::uint32_t canvasWord(scene::Pixel p)
    {
        return 0xFF000000u | ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
    }

private:
    void note(const scene::Rect& changed);

    int m_width = 0;
    int m_height = 0;
    // A word with alpha 0 stands for "unknown": no pixel put is ever that.
    std::vector<std::uint32_t> m_pixels;
    std::vector<scene::Rect> m_changed;
};

} // namespace platform

#pragma once

#include "platform/common/KeptPicture.h"
#include "scene/FrameBuffer.h"
#include "scene/Region.h"
#include "scene/Types.h"

#include <cstdint>
#include <vector>

namespace platform::web {

// What the page's canvas holds, kept beside it in the canvas's own byte
// order (RGBA, opaque). A present finds the pixels of its damage that
// differ from what the canvas already shows and converts those into it; the page
// puts those from this one buffer, which it views once, instead of a copy
// of every rectangle. Redraws often compose pixels that come out as they
// were (a figure's old box under its new one), and a pixel put again as it
// is still costs the browser a repaint of its area.
class CanvasMirror {
public:
    // The canvas's size; everything it shows is unknown until put.
    void resize(int width, int height);
    int width() const { return m_seen.width(); }
    int height() const { return m_seen.height(); }
    // The pixels, four bytes each, row after row.
    const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(m_pixels.data()); }

    // Takes the damage's pixels (clipped to both the frame and the canvas;
    // of each row, only the columns the damage says can have changed) and
    // returns what the canvas is to get: in each of the damage's
    // rectangles, the box of the pixels that changed.
    scene::Region update(const scene::FrameBuffer& frame, const scene::Region& damage);
    // The canvas lost what it showed (a new or restored canvas): every pixel
    // counts as changed at the next update.
    void forget();

    // A frame buffer's pixel (0x00RRGGBB) as the canvas's bytes R, G, B, 255
    // read as one little-endian word.
    static constexpr std::uint32_t canvasWord(scene::Pixel p)
    {
        return 0xFF000000u | ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
    }

private:
    std::vector<std::uint32_t> m_pixels;
    // The same pixels in the frame's own format, which is what a present
    // compares with: a frame's pixel is then compared as it is, and only
    // those that changed are converted. kUnknown, which no frame pixel is
    // (their top byte is 0), stands for a pixel the canvas does not show yet.
    static constexpr scene::Pixel kUnknown = 0xFFFFFFFFu;
    common::KeptPicture m_seen;
};

} // namespace platform::web

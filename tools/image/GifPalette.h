#pragma once

#include "scene/FrameBuffer.h"

#include <cstddef>
#include <span>
#include <vector>

namespace image {

// A GIF's global palette: each colour once, in increasing order, at most
// 256. It must be known before the first frame is written, so it is chosen
// once, from every frame's colours, and handed to the writer.
class GifPalette {
public:
    static constexpr std::size_t maxColours = 256;

    GifPalette() = default;
    // Throws WriteError when there are more colours than a GIF holds.
    explicit GifPalette(std::vector<scene::Pixel> colours);
    std::span<const scene::Pixel> colours() const { return m_colours; }

private:
    std::vector<scene::Pixel> m_colours;
};

} // namespace image

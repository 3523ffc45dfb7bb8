#pragma once

#include "scene/FrameBuffer.h"
#include "tools/image/GifPalette.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace image {

// The colours that occur in an animation's frames, gathered for its palette.
class ColourSet {
public:
    void add(std::span<const scene::Pixel> pixels);
    std::size_t size() const { return m_count; }
    std::vector<scene::Pixel> colours() const; // in increasing order
    // Throws WriteError when there are more than 256.
    GifPalette palette() const;

private:
    std::vector<std::uint64_t> m_bits; // one bit for each 24-bit colour, made on first use
    std::size_t m_count = 0;
};

} // namespace image

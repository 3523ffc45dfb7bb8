/*
 * Reduces a list of colours, repeats allowed, to a sorted set small enough for a GIF palette.
 */
#include "tools/image/GifPalette.h"

#include "tools/image/WriteError.h"

#include <algorithm>
#include <string>

namespace image {

GifPalette::GifPalette(std::vector<scene::Pixel> colours)
    : m_colours(std::move(colours))
{
    std::sort(m_colours.begin(), m_colours.end());
    m_colours.erase(std::unique(m_colours.begin(), m_colours.end()), m_colours.end());
    // Checked after the repeats are gone, so 300 entries with 256 distinct colours pass.
    if (m_colours.size() > maxColours)
        throw WriteError("the animation has " + std::to_string(m_colours.size()) + " colours; a GIF palette holds 256");
}

} // namespace image

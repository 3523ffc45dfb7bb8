/*
 * Looks up indexed pixels through a colour table and caches one scaled rendering as runs; lookups
 * and key flags both take a missing entry as black.
 */
#include "scene/Picture.h"

#include "scene/PictureSampling.h"

#include <cassert>

namespace scene {

Picture::Picture(int width, int height, std::vector<TColor> colors, std::vector<std::uint8_t> indices,
    int bitsPerPixel)
    : m_width(width)
    , m_height(height)
    , m_colors(std::move(colors))
    , m_indices(std::move(indices))
    , m_bitsPerPixel(bitsPerPixel)
{
    assert(width >= 0 && height >= 0);
    assert(m_indices.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

TColor Picture::color(int x, int y) const
{
    std::uint8_t i = index(x, y);
    return i < m_colors.size() ? m_colors[i] : clBlack;
}

void Picture::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    m_runsBuilt = false;
}

TColor Picture::keyColor() const
{
    // Without the empty test, color() would read from an index vector with no elements.
    if (empty() || m_bitsPerPixel == 1)
        return clWhite;
    return color(0, m_height - 1);
}

std::array<bool, 256> Picture::keyedIndices() const
{
    const TColor key = keyColor();
    std::array<bool, 256> keyed{};
    // Colours are compared, not indices, so duplicate entries are keyed together; with 16 entries
    // and a black key, indices 16 to 255 are flagged too.
    for (std::size_t i = 0; i < keyed.size(); ++i)
        keyed[i] = (i < m_colors.size() ? m_colors[i] : clBlack) == key;
    return keyed;
}

const RowRuns& Picture::runsAt(std::int64_t drawnWidth, std::int64_t drawnHeight) const
{
    // Dividing avoids overflow in the product: height 1024 allows widths up to 2048.
    assert(drawnWidth > 0 && drawnHeight > 0 && drawnWidth <= kMaxRunPixels / drawnHeight);
    // setTransparent() drops the runs, so only the size needs checking here.
    if (!m_runsBuilt || m_runs.width != drawnWidth || m_runs.height != drawnHeight) {
        // This overwrites the runs that earlier calls returned by reference.
        m_runs = sampledRuns(*this, drawnWidth, drawnHeight, {0, 0, drawnWidth, drawnHeight});
        m_runsBuilt = true;
    }
    return m_runs;
}

} // namespace scene

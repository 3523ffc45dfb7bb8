#include "scene/Picture.h"

#include "scene/Error.h"

namespace scene {

Picture::Picture(int width, int height, std::vector<TColor> colors, std::vector<std::uint8_t> indices)
    : m_width(width)
    , m_height(height)
    , m_colors(std::move(colors))
    , m_indices(std::move(indices))
{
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
    m_maskBuilt = false;
}

TColor Picture::keyColor() const
{
    return empty() ? clWhite : color(0, m_height - 1);
}

const std::vector<bool>& Picture::seeThroughMask() const
{
    return m_mask;
}

std::optional<Picture> readPictureBlock(std::span<const std::uint8_t>)
{
    return std::nullopt;
}

std::vector<std::uint8_t> makePictureBlock(std::span<const std::uint8_t> bitmapFile)
{
    return {};
}

Rect drawnRect(int, int, std::int64_t, std::int64_t, PlacementFlags)
{
    return {};
}

void drawPicture(Painter&, const Picture&, const Rect&)
{
}

} // namespace scene

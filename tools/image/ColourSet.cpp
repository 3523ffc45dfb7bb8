#include "tools/image/ColourSet.h"

#include <bit>

namespace image {

namespace {

constexpr std::size_t colourCount = std::size_t(1) << 24;

} // namespace

void ColourSet::add(std::span<const scene::Pixel> pixels)
{
    if (m_bits.empty())
        m_bits.assign(colourCount / 64, 0);
    scene::Pixel last = 0;
    bool any = false;
    for (scene::Pixel p : pixels) {
        if (any && p == last)
            continue; // runs of one colour are the rule
        last = p;
        any = true;
        const scene::Pixel c = p & 0xFFFFFF;
        std::uint64_t& word = m_bits[c / 64];
        const std::uint64_t bit = std::uint64_t(1) << (c % 64);
        if (!(word & bit)) {
            word |= bit;
            ++m_count;
        }
    }
}

std::vector<scene::Pixel> ColourSet::colours() const
{
    std::vector<scene::Pixel> result;
    result.reserve(m_count);
    for (std::size_t w = 0; w < m_bits.size(); ++w) {
        for (std::uint64_t word = m_bits[w]; word; word &= word - 1)
            result.push_back(static_cast<scene::Pixel>(w * 64 + std::countr_zero(word)));
    }
    return result;
}

GifPalette ColourSet::palette() const
{
    return GifPalette(colours());
}

} // namespace image

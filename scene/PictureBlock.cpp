#include "scene/PictureBlock.h"

namespace scene {

std::vector<std::uint8_t> makePictureBlock(std::span<const std::uint8_t> bitmapFile)
{
    std::vector<std::uint8_t> block;
    block.reserve(1 + kBitmapClass.size() + 4 + bitmapFile.size());
    block.push_back(static_cast<std::uint8_t>(kBitmapClass.size()));
    block.insert(block.end(), kBitmapClass.begin(), kBitmapClass.end());
    const auto size = static_cast<std::uint32_t>(bitmapFile.size());
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(static_cast<std::uint8_t>(size >> shift));
    block.insert(block.end(), bitmapFile.begin(), bitmapFile.end());
    return block;
}

} // namespace scene

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace scene {

// The one picture class a picture block may name.
inline constexpr std::string_view kBitmapClass = "TBitmap";

// Builds the block for a bitmap file, as the scene description stores it:
// class-name length, class name, size, bitmap file.
std::vector<std::uint8_t> makePictureBlock(std::span<const std::uint8_t> bitmapFile);

} // namespace scene

#pragma once

#include "scene/Picture.h"

#include <cstdint>
#include <optional>
#include <span>

namespace scene {

// Reads one picture block (class-name length, class name, size, bitmap file).
// Returns no picture for an unknown class name; throws base::Error with
// "Stream read error" or "Bitmap image is not valid" for a malformed block.
// Accepts uncompressed bitmaps of 1, 4 and 8 bits per pixel with a header of
// at least 40 bytes; see PictureReader.cpp for the exact limits.
std::optional<Picture> readPictureBlock(std::span<const std::uint8_t> block);

} // namespace scene

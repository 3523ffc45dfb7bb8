#pragma once

// The files the pictures are written as: 16-colour Windows bitmaps, a
// Windows icon, PNG files for icon themes.
#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

std::vector<std::uint8_t> bitmapFile(const Canvas& c, std::uint32_t pixelsPerMetre);
std::vector<std::uint8_t> iconFile(const std::vector<Canvas>& images);
std::vector<std::uint8_t> pngFile(const Canvas& c);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace pictures

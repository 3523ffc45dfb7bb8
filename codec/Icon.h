#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace codec {

// One image of a Windows icon, row by row from the top, 0xAARRGGBB; pixels
// that the icon's mask makes transparent have alpha 0.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes the image of the wanted size (or else the first) from a Windows
// .ico file with palette images of 1, 4 or 8 bits per pixel and an AND
// mask. Malformed input throws DecodeError saying what could not be read.
IconImage decodeIcon(std::span<const std::uint8_t> bytes, int wantedSize = 32);

// The width of each image the file's directory names, in its order, read
// from the directory alone.
std::vector<int> iconImageWidths(std::span<const std::uint8_t> bytes);

// Decodes only the image at `index` of the directory, for a window that
// shows one image; the others are not decoded at all. An index beyond the
// directory throws DecodeError.
IconImage decodeIconAt(std::span<const std::uint8_t> bytes, std::size_t index);

// Decodes every image of such a file, in the directory's order, with the
// same checks; the images together may hold at most four times 256 by 256
// pixels. One bad image fails the whole file.
std::vector<IconImage> decodeIconImages(std::span<const std::uint8_t> bytes);

} // namespace codec

#pragma once

#include "codec/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace codec {

// The fields of a device-independent bitmap's info header (BITMAPINFOHEADER
// and its longer successors) that pictures and icons use.
struct DibHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: the bottom row is stored first
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0; // bytes of pixel rows; 0 when not given
    std::uint32_t colorsUsed = 0;

    // |height| without overflow, for a height of INT32_MIN too.
    std::int64_t rows() const { return height < 0 ? -static_cast<std::int64_t>(height) : height; }
    bool bottomUp() const { return height > 0; }
};

// The smallest and largest info header read. The 12-byte core header lacks
// the fields above; the header grew over time (40, 52, 56, 108, 124 bytes)
// and anything longer than this is not a bitmap header.
inline constexpr std::uint32_t kMinDibHeader = 40;
inline constexpr std::uint32_t kMaxDibHeader = 1024;

// Reads the header's size and the rest of the header. A size outside the
// bounds above is Fault::Invalid; a header that the data cuts short is
// Fault::Truncated.
DibHeader readDibHeader(ByteReader& in);

struct DibColor {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
};

// Reads `count` colour entries of (blue, green, red, reserved) and keeps the
// first `kept` of them: entries that the depth cannot index belong to the
// data but are of no use.
std::vector<DibColor> readColorTable(ByteReader& in, std::uint64_t count, std::uint64_t kept);

// Bytes per stored row: the row's bits padded to a multiple of 4 bytes.
std::int64_t dibStride(std::int64_t width, int bitsPerPixel);

// The stored row (0 = first in the data) that holds row `y` counted from the top.
std::int64_t storedRow(std::int64_t y, std::int64_t rows, bool bottomUp);

// The colour index of pixel `x` in a row of 1, 4 or 8 bits per pixel, the
// leftmost pixel of each byte in its high bits. The caller makes sure the
// row reaches that pixel's byte.
std::uint8_t packedIndex(std::span<const std::uint8_t> row, std::size_t x, int bitsPerPixel);

// The colour indices of the first `count` pixels of a row, as packedIndex
// gives them one by one, into `out`; the caller makes sure the row reaches
// the last one's byte.
void unpackIndices(std::span<const std::uint8_t> row, std::size_t count, int bitsPerPixel, std::uint8_t* out);

} // namespace codec

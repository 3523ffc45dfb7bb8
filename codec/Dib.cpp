#include "codec/Dib.h"

#include "codec/DecodeError.h"

#include <algorithm>
#include <cassert>

namespace codec {

DibHeader readDibHeader(ByteReader& in)
{
    DibHeader h;
    h.size = in.u32("bitmap header");
    if (h.size < kMinDibHeader || h.size > kMaxDibHeader)
        invalid("not a bitmap info header");
    const auto rest = in.take(h.size - 4, "bitmap header");
    h.width = static_cast<std::int32_t>(le32(rest, 0));
    h.height = static_cast<std::int32_t>(le32(rest, 4));
    h.planes = le16(rest, 8);
    h.bitsPerPixel = le16(rest, 10);
    h.compression = le32(rest, 12);
    h.imageSize = le32(rest, 16);
    // Bytes 20-27 are the resolutions, which change nothing.
    h.colorsUsed = le32(rest, 28);
    return h;
}

std::vector<DibColor> readColorTable(ByteReader& in, std::uint64_t count, std::uint64_t kept)
{
    // count < 2^62 for any count a header can give, so this cannot overflow.
    const auto bytes = in.take(count * 4, "colour table");
    std::vector<DibColor> colors(static_cast<std::size_t>(std::min(count, kept)));
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2]};
    return colors;
}

std::int64_t dibStride(std::int64_t width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

std::int64_t storedRow(std::int64_t y, std::int64_t rows, bool bottomUp)
{
    return bottomUp ? rows - 1 - y : y;
}

std::uint8_t packedIndex(std::span<const std::uint8_t> row, std::size_t x, int bitsPerPixel)
{
    assert(bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8);
    const std::size_t bit = x * static_cast<std::size_t>(bitsPerPixel);
    assert(bit / 8 < row.size());
    const int shift = 8 - bitsPerPixel - static_cast<int>(bit % 8);
    return static_cast<std::uint8_t>((row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1));
}

void unpackIndices(std::span<const std::uint8_t> row, std::size_t count, int bitsPerPixel, std::uint8_t* out)
{
    if (bitsPerPixel != 4) {
        for (std::size_t x = 0; x < count; ++x)
            out[x] = packedIndex(row, x, bitsPerPixel);
        return;
    }
    // Two pixels a byte: 16-colour pictures are the common case, and the
    // largest is half a million pixels to unpack at start-up.
    assert((count + 1) / 2 <= row.size());
    for (std::size_t x = 0; x + 1 < count; x += 2) {
        out[x] = static_cast<std::uint8_t>(row[x / 2] >> 4);
        out[x + 1] = static_cast<std::uint8_t>(row[x / 2] & 0x0F);
    }
    if (count % 2 != 0)
        out[count - 1] = static_cast<std::uint8_t>(row[count / 2] >> 4);
}

} // namespace codec

#include "scene/PictureReader.h"

#include "scene/Error.h"
#include "scene/Limits.h"
#include "scene/PictureBlock.h"

#include "codec/DecodeError.h"
#include "codec/Dib.h"

#include <string_view>

namespace scene {

namespace {

// Limits checked before anything is allocated for the pixels. The largest
// picture the scene holds is 600 x 768 (460,800 pixels); these leave ample
// room above it (16 MB of indices at most) while keeping a forged header of a
// few bytes from asking for gigabytes or seconds of work. No side may be
// longer than a client area's.
constexpr std::int64_t kMaxSide = kMaxClientSide;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 24;
constexpr std::int64_t kFileHeaderSize = 14;

// Only uncompressed palette bitmaps of 1, 4 or 8 bits per pixel are read:
// 16- and 24-bit pixels, colour masks and run-length compression never occur
// in the scene and are refused, as are sizes beyond the limits above.
void checkInfoHeader(const codec::DibHeader& h)
{
    if (h.planes != 1)
        throwInvalidBitmap();
    if (h.compression != 0)
        throwInvalidBitmap();
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8)
        throwInvalidBitmap();
    const std::int64_t width = h.width;
    const std::int64_t height = h.rows();
    if (width < 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        throwInvalidBitmap();
}

std::uint64_t colorEntryCount(const codec::DibHeader& h)
{
    if (h.colorsUsed != 0)
        return h.colorsUsed;
    return std::uint64_t(1) << h.bitsPerPixel;
}

// Entries beyond what the depth can index are read (they belong to the
// file) but not kept.
std::vector<TColor> readColorTable(codec::ByteReader& in, const codec::DibHeader& h, std::uint64_t entries)
{
    const auto table = codec::readColorTable(in, entries, std::uint64_t(1) << h.bitsPerPixel);
    std::vector<TColor> colors(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        colors[i] = static_cast<TColor>(table[i].red) | static_cast<TColor>(table[i].green) << 8
            | static_cast<TColor>(table[i].blue) << 16;
    return colors;
}

// The pixel rows start right after the colour table, whatever the file
// header's offset field says. Their length is the header's image size (or
// the rows' own size when that is 0), never more than the file has left.
std::span<const std::uint8_t> readPixelBytes(codec::ByteReader& in, const codec::DibHeader& h, std::int64_t fileSize,
    std::uint64_t entries)
{
    const std::int64_t wanted = h.imageSize != 0 ? h.imageSize : codec::dibStride(h.width, h.bitsPerPixel) * h.rows();
    // entries < 2^32, so this cannot overflow.
    const std::int64_t unread = fileSize - kFileHeaderSize - h.size - 4 * static_cast<std::int64_t>(entries);
    return in.take(static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::min(wanted, unread))));
}

// Unpacks the rows into one index per pixel, top row first. Pixels the bytes
// do not reach are index 0.
std::vector<std::uint8_t> unpackPixels(std::span<const std::uint8_t> bytes, const codec::DibHeader& h)
{
    const int bpp = h.bitsPerPixel;
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::int64_t height = h.rows();
    const std::size_t rowBytes = static_cast<std::size_t>(codec::dibStride(h.width, bpp));

    std::vector<std::uint8_t> indices(width * static_cast<std::size_t>(height), 0);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(codec::storedRow(y, height, h.bottomUp())) * rowBytes;
        if (rowStart >= bytes.size())
            continue;
        const auto row = bytes.subspan(rowStart, std::min(rowBytes, bytes.size() - rowStart));
        // The pixels whose byte the row reaches.
        const std::size_t reached = std::min(width, row.size() * 8 / static_cast<std::size_t>(bpp));
        codec::unpackIndices(row, reached, bpp, indices.data() + static_cast<std::size_t>(y) * width);
    }
    return indices;
}

Picture readBitmapFile(codec::ByteReader& in, std::int64_t fileSize)
{
    auto fileHeader = in.take(kFileHeaderSize);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        throwInvalidBitmap();
    const codec::DibHeader h = codec::readDibHeader(in);
    checkInfoHeader(h);
    const std::uint64_t entries = colorEntryCount(h);
    std::vector<TColor> colors = readColorTable(in, h, entries);
    auto pixelBytes = readPixelBytes(in, h, fileSize, entries);
    // A picture with no columns or no rows holds no pixels: it is the empty
    // picture, as if the block had said S = 0.
    if (h.width == 0 || h.height == 0)
        return Picture{};
    return Picture(h.width, static_cast<int>(h.rows()), std::move(colors), unpackPixels(pixelBytes, h), h.bitsPerPixel);
}

std::optional<Picture> readBlock(codec::ByteReader& in)
{
    const std::uint8_t nameLength = in.u8();
    auto name = in.take(nameLength);
    std::string_view className(reinterpret_cast<const char*>(name.data()), name.size());
    // Other picture kinds are not known: the element is left without one.
    if (className != kBitmapClass)
        return std::nullopt;
    const auto fileSize = in.i32();
    if (fileSize == 0)
        return Picture{};
    if (fileSize < 0)
        throwInvalidBitmap();
    // The bitmap file is read only within its own S bytes, so a file that
    // claims less than its headers take runs into a stream read error.
    codec::ByteReader file = in.window(static_cast<std::uint64_t>(fileSize));
    return readBitmapFile(file, fileSize);
}

} // namespace

std::optional<Picture> readPictureBlock(std::span<const std::uint8_t> block)
{
    codec::ByteReader in(block);
    try {
        return readBlock(in);
    } catch (const codec::DecodeError& e) {
        // The block ended early, or its header size is none a bitmap has.
        if (e.fault() == codec::Fault::Truncated)
            throwStreamReadError();
        throwInvalidBitmap();
    }
}

} // namespace scene

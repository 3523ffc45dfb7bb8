/*
 * Decodes one image of an icon file into 32-bit pixels, top row first. decodeIcon checks the file
 * header, lets chooseEntry pick a directory entry, and then reads that entry's bytes through a
 * second Reader whose offsets start at the image. Sizes and offsets taken from the file are
 * checked before the reads that depend on them. The first check that fails ends decoding with its
 * reason and no image.
 */
#include "app/core/Icon.h"

namespace app {

namespace {

constexpr int kMaxSize = 256; // the largest image an icon directory can name

// Little-endian reads that fail instead of running past the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    bool has(std::size_t offset, std::size_t count) const
    {
        // Subtracting, instead of adding offset and count, keeps huge values from wrapping round
        // to a small sum.
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    // These reads index directly, so the caller must have covered the range with has.
    std::uint8_t u8(std::size_t offset) const { return m_bytes[offset]; }
    std::uint16_t u16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(m_bytes[offset] | m_bytes[offset + 1] << 8);
    }
    std::uint32_t u32(std::size_t offset) const
    {
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

struct Failure {
    std::string* error;
    std::optional<IconImage> operator()(const char* why) const
    {
        // A caller that does not want the reason may pass null.
        if (error)
            *error = why;
        return std::nullopt;
    }
};

struct DirectoryEntry {
    int width;
    int height;
    std::uint32_t size;
    std::uint32_t offset;
};

// Which entry to decode: the first of the wanted size, else the first one.
std::optional<DirectoryEntry> chooseEntry(const Reader& in, int wantedSize)
{
    const int count = in.u16(4);
    if (!in.has(6, static_cast<std::size_t>(count) * 16))
        return std::nullopt;
    std::optional<DirectoryEntry> chosen;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 6 + static_cast<std::size_t>(i) * 16;
        // A stored 0 stands for 256.
        DirectoryEntry e{in.u8(at) ? in.u8(at) : 256, in.u8(at + 1) ? in.u8(at + 1) : 256, in.u32(at + 8),
            in.u32(at + 12)};
        if (!chosen || (e.width == wantedSize && e.height == wantedSize && chosen->width != wantedSize))
            chosen = e;
        if (chosen->width == wantedSize && chosen->height == wantedSize)
            break;
    }
    return chosen;
}

std::size_t rowBytes(int width, int bitsPerPixel)
{
    // Rows are padded to whole 32-bit words: 17 pixels at 4 bits are 68 bits, (68 + 31) / 32 = 3
    // words, 12 bytes.
    return (static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

std::optional<IconImage> decodeIcon(std::span<const std::uint8_t> bytes, int wantedSize, std::string* error)
{
    const Failure fail{error};
    const Reader in(bytes);
    if (!in.has(0, 6))
        return fail("icon directory cut short");
    if (in.u16(0) != 0 || in.u16(2) != 1)
        return fail("not an icon file");
    if (in.u16(4) == 0)
        return fail("icon file without images");
    const std::optional<DirectoryEntry> entry = chooseEntry(in, wantedSize);
    if (!entry)
        return fail("icon directory cut short");
    // subspan has no defined result for a range beyond the data, so this test must come first.
    if (!in.has(entry->offset, entry->size))
        return fail("icon image lies beyond the end of the file");

    const Reader image(bytes.subspan(entry->offset, entry->size));
    if (!image.has(0, 40))
        return fail("icon image header cut short");
    const std::uint32_t headerSize = image.u32(0);
    const auto width = static_cast<std::int32_t>(image.u32(4));
    // The stored height counts the colour rows and the mask rows together, so an image 32 pixels
    // high says 64.
    const auto doubleHeight = static_cast<std::int32_t>(image.u32(8));
    const int bitsPerPixel = image.u16(14);
    if (headerSize < 40 || !image.has(0, headerSize))
        return fail("icon image header is not a bitmap header");
    if (width <= 0 || width > kMaxSize || doubleHeight <= 0 || doubleHeight % 2 != 0 || doubleHeight / 2 > kMaxSize)
        return fail("icon image has an unusable size");
    if (width != entry->width || doubleHeight / 2 != entry->height)
        return fail("icon image size differs from its directory entry");
    if (image.u16(12) != 1 || image.u32(16) != 0)
        return fail("icon image is compressed or has several planes");
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8)
        return fail("icon image is not a palette image of 1, 4 or 8 bits per pixel");
    const int height = doubleHeight / 2;

    const std::uint32_t maxColours = 1u << bitsPerPixel;
    // A count of 0 means a full table, 16 colours at 4 bits.
    const std::uint32_t colours = image.u32(32) ? image.u32(32) : maxColours;
    if (colours > maxColours)
        return fail("icon image has more colours than its depth allows");
    const std::size_t paletteAt = headerSize;
    const std::size_t colourRowsAt = paletteAt + colours * 4;
    const std::size_t colourRow = rowBytes(width, bitsPerPixel);
    const std::size_t maskRowsAt = colourRowsAt + colourRow * height;
    const std::size_t maskRow = rowBytes(width, 1);
    // With the palette and both pixel blocks known to fit, the loops below need no range check for
    // their row reads.
    if (!image.has(paletteAt, colours * 4) || !image.has(colourRowsAt, colourRow * height)
        || !image.has(maskRowsAt, maskRow * height))
        return fail("icon image data cut short");

    IconImage out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom first.
        const std::size_t colourRowAt = colourRowsAt + colourRow * (height - 1 - y);
        const std::size_t maskRowAt = maskRowsAt + maskRow * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bitsPerPixel;
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 starts at bit 8 and
            // shifts by 4, x = 3 starts at bit 12 and shifts by 0.
            const int shift = 8 - bitsPerPixel - static_cast<int>(bit % 8);
            const std::uint32_t index = (image.u8(colourRowAt + bit / 8) >> shift) & (maxColours - 1);
            // The table may hold fewer colours than the depth can index; the test applies to
            // transparent pixels too.
            if (index >= colours)
                return fail("icon image uses a colour beyond its colour table");
            // The mask has one bit per pixel whatever the colour depth: x = 10 is in byte 1,
            // shifted by 5.
            const bool transparent = (image.u8(maskRowAt + x / 8) >> (7 - x % 8)) & 1;
            const std::size_t entryAt = paletteAt + index * 4;
            // Table entries are stored blue, green, red, and their fourth byte is ignored.
            const std::uint32_t rgb = static_cast<std::uint32_t>(image.u8(entryAt + 2)) << 16
                | static_cast<std::uint32_t>(image.u8(entryAt + 1)) << 8 | image.u8(entryAt);
            out.pixels[static_cast<std::size_t>(y) * width + x] = transparent ? 0u : 0xFF000000u | rgb;
        }
    }
    return out;
}

} // namespace app

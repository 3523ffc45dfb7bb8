#include "codec/Icon.h"

#include "codec/ByteReader.h"
#include "codec/DecodeError.h"
#include "codec/Dib.h"


namespace codec {

namespace {

constexpr int kMaxSize = 256; // the largest image an icon directory can name
// All images of one file together: room for a full set of theme sizes, but
// not for thousands of entries naming the same bytes again and again.
constexpr std::size_t kMaxTotalPixels = 4u * kMaxSize * kMaxSize;

struct DirectoryEntry {
    int width;
    int height;
    std::uint32_t size;
    std::uint32_t offset;
};

// The directory: reserved 0, type 1 (icon), the number of images, then one
// 16-byte entry per image.
std::vector<DirectoryEntry> readDirectory(ByteReader& in)
{
    const std::uint16_t reserved = in.u16("icon directory");
    const std::uint16_t type = in.u16("icon directory");
    const std::uint16_t count = in.u16("icon directory");
    if (reserved != 0 || type != 1)
        invalid("not an icon file");
    if (count == 0)
        invalid("icon file without images");
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        const auto e = in.take(16, "icon directory");
        // A stored 0 stands for 256.
        entries.push_back({e[0] ? e[0] : 256, e[1] ? e[1] : 256, le32(e, 8), le32(e, 12)});
    }
    return entries;
}

// Which entry to decode: the first of the wanted size, else the first one.
const DirectoryEntry& chooseEntry(const std::vector<DirectoryEntry>& entries, int wantedSize)
{
    for (const DirectoryEntry& e : entries) {
        if (e.width == wantedSize && e.height == wantedSize)
            return e;
    }
    return entries.front();
}

// An icon image's header: a bitmap header whose height counts the colour
// rows and the mask rows, of the size its directory entry gives.
DibHeader readImageHeader(ByteReader& image, const DirectoryEntry& entry)
{
    const DibHeader h = readDibHeader(image);
    const std::int32_t doubleHeight = h.height;
    if (h.width <= 0 || h.width > kMaxSize || doubleHeight <= 0 || doubleHeight % 2 != 0
        || doubleHeight / 2 > kMaxSize)
        invalid("icon image has an unusable size");
    if (h.width != entry.width || doubleHeight / 2 != entry.height)
        invalid("icon image size differs from its directory entry");
    if (h.planes != 1 || h.compression != 0)
        invalid("icon image is compressed or has several planes");
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8)
        invalid("icon image is not a palette image of 1, 4 or 8 bits per pixel");
    return h;
}

std::vector<DibColor> readIconColours(ByteReader& image, const DibHeader& h)
{
    const std::uint32_t maxColours = 1u << h.bitsPerPixel;
    const std::uint32_t colours = h.colorsUsed ? h.colorsUsed : maxColours;
    if (colours > maxColours)
        invalid("icon image has more colours than its depth allows");
    return readColorTable(image, colours, colours);
}

// The colour rows and the mask rows, both stored bottom row first, become
// one 0xAARRGGBB pixel each, top row first.
IconImage composePixels(ByteReader& image, const DibHeader& h, const std::vector<DibColor>& colours)
{
    const int width = h.width;
    const int height = h.height / 2;
    const auto colourStride = static_cast<std::size_t>(dibStride(width, h.bitsPerPixel));
    const auto maskStride = static_cast<std::size_t>(dibStride(width, 1));
    const auto colourRows = image.take(colourStride * height, "icon colour rows");
    const auto maskRows = image.take(maskStride * height, "icon mask rows");

    IconImage out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const auto stored = static_cast<std::size_t>(storedRow(y, height, true));
        const auto colourRow = colourRows.subspan(stored * colourStride, colourStride);
        const auto maskRow = maskRows.subspan(stored * maskStride, maskStride);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = packedIndex(colourRow, static_cast<std::size_t>(x), h.bitsPerPixel);
            if (index >= colours.size())
                invalid("icon image uses a colour beyond its colour table");
            const DibColor& c = colours[index];
            const bool transparent = packedIndex(maskRow, static_cast<std::size_t>(x), 1) != 0;
            const std::uint32_t rgb = static_cast<std::uint32_t>(c.red) << 16
                | static_cast<std::uint32_t>(c.green) << 8 | c.blue;
            out.pixels[static_cast<std::size_t>(y) * width + x] = transparent ? 0u : 0xFF000000u | rgb;
        }
    }
    return out;
}

IconImage decodeEntry(const ByteReader& file, const DirectoryEntry& entry)
{
    ByteReader image = file.at(entry.offset, entry.size, "icon image");
    const DibHeader h = readImageHeader(image, entry);
    // The colour table follows the header, whatever its length.
    const std::vector<DibColor> colours = readIconColours(image, h);
    return composePixels(image, h, colours);
}

} // namespace

IconImage decodeIcon(std::span<const std::uint8_t> bytes, int wantedSize)
{
    ByteReader file(bytes);
    const std::vector<DirectoryEntry> entries = readDirectory(file);
    return decodeEntry(file, chooseEntry(entries, wantedSize));
}

std::vector<int> iconImageWidths(std::span<const std::uint8_t> bytes)
{
    ByteReader file(bytes);
    std::vector<int> widths;
    for (const DirectoryEntry& e : readDirectory(file))
        widths.push_back(e.width);
    return widths;
}

IconImage decodeIconAt(std::span<const std::uint8_t> bytes, std::size_t index)
{
    ByteReader file(bytes);
    const std::vector<DirectoryEntry> entries = readDirectory(file);
    if (index >= entries.size())
        invalid("icon file has no image at that index");
    return decodeEntry(file, entries[index]);
}

std::vector<IconImage> decodeIconImages(std::span<const std::uint8_t> bytes)
{
    ByteReader file(bytes);
    const std::vector<DirectoryEntry> entries = readDirectory(file);
    // Checked before anything is decoded: the sizes come from the directory,
    // and each image must match its entry.
    std::size_t totalPixels = 0;
    for (const DirectoryEntry& e : entries)
        totalPixels += static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height);
    if (totalPixels > kMaxTotalPixels)
        invalid("icon file holds more image pixels than four 256 by 256 images");
    std::vector<IconImage> images;
    images.reserve(entries.size());
    for (const DirectoryEntry& e : entries)
        images.push_back(decodeEntry(file, e));
    return images;
}

} // namespace codec

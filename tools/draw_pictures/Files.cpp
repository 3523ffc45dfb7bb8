#include "Files.h"

#include <fstream>
#include <stdexcept>

namespace pictures {

namespace {

void put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putPalette(std::vector<std::uint8_t>& out)
{
    for (Rgb c : kPalette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

// Rows of 4-bit indices, bottom row first, left pixel in the high nibble,
// each row padded with zero bits to a multiple of 4 bytes.
void putIndexRows(std::vector<std::uint8_t>& out, const Canvas& c)
{
    std::size_t stride = (static_cast<std::size_t>(c.width()) * 4 + 31) / 32 * 4;
    for (int y = c.height() - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < c.width(); ++x)
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? c.at(x, y) << 4 : c.at(x, y));
        out.insert(out.end(), row.begin(), row.end());
    }
}

void putInfoHeader(std::vector<std::uint8_t>& out, int width, int height, std::uint32_t pixelBytes,
    std::uint32_t pixelsPerMetre, std::uint32_t coloursUsed)
{
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, pixelBytes);
    put32(out, pixelsPerMetre);
    put32(out, pixelsPerMetre);
    put32(out, coloursUsed);
    put32(out, 0);
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out { 0x78, 0x01 };
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - pos, 65535);
        out.push_back(pos + n == data.size() ? 1 : 0);
        put16(out, static_cast<unsigned>(n));
        put16(out, static_cast<unsigned>(~n & 0xFFFF));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
            data.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < data.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

} // namespace

std::vector<std::uint8_t> bitmapFile(const Canvas& c, std::uint32_t pixelsPerMetre)
{
    std::uint32_t stride = (static_cast<std::uint32_t>(c.width()) * 4 + 31) / 32 * 4;
    std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(c.height());
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 118 + pixelBytes);
    put16(out, 0);
    put16(out, 0);
    put32(out, 118);
    putInfoHeader(out, c.width(), c.height(), pixelBytes, pixelsPerMetre, 16);
    putPalette(out);
    putIndexRows(out, c);
    return out;
}

// A Windows icon of 16-colour images, one per canvas: the directory, one
// entry per image, then each image: the header of a double-height bitmap
// (colour rows, then the mask), colour table, colour rows, mask rows. Mask
// bits are set where the image is transparent. A size of 256 is stored as 0
// in the entry's size bytes, which hold one byte each.
std::vector<std::uint8_t> iconFile(const std::vector<Canvas>& images)
{
    std::vector<std::uint8_t> out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    std::vector<std::uint8_t> data;
    for (const Canvas& c : images) {
        const int w = c.width();
        const int h = c.height();
        if (w < 1 || w > 256 || h < 1 || h > 256)
            throw std::runtime_error("an icon image must be 1 to 256 pixels wide and high");
        const std::uint32_t colourStride = (static_cast<std::uint32_t>(w) * 4 + 31) / 32 * 4;
        const std::uint32_t maskStride = (static_cast<std::uint32_t>(w) + 31) / 32 * 4;
        const std::uint32_t colourBytes = colourStride * static_cast<std::uint32_t>(h);
        const std::uint32_t maskBytes = maskStride * static_cast<std::uint32_t>(h);
        const std::uint32_t imageBytes = 40 + 64 + colourBytes + maskBytes;
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>(h & 0xFF));
        out.push_back(16);
        out.push_back(0);
        put16(out, 1);
        put16(out, 4);
        put32(out, imageBytes);
        put32(out, offset);
        offset += imageBytes;

        putInfoHeader(data, w, 2 * h, colourBytes + maskBytes, 0, 0);
        putPalette(data);
        Canvas visible = c;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (c.at(x, y) == White)
                    visible.set(x, y, Black);
        putIndexRows(data, visible);
        for (int y = h - 1; y >= 0; --y) {
            std::vector<std::uint8_t> row(maskStride, 0);
            for (int x = 0; x < w; ++x)
                if (c.at(x, y) == White)
                    row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            data.insert(data.end(), row.begin(), row.end());
        }
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A PNG of 4-bit colour-table indices with White transparent, as the icon's
// mask makes it. Its data go in stored (uncompressed) deflate blocks, so the
// bytes depend on nothing but this program, whatever zlib a machine has.
std::vector<std::uint8_t> pngFile(const Canvas& c)
{
    std::vector<std::uint8_t> out { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(c.width()));
    putBig32(header, static_cast<std::uint32_t>(c.height()));
    header.insert(header.end(), { 4, 3, 0, 0, 0 });
    putChunk(out, "IHDR", header);
    std::vector<std::uint8_t> palette;
    std::vector<std::uint8_t> alpha;
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        palette.insert(palette.end(), { kPalette[i].r, kPalette[i].g, kPalette[i].b });
        alpha.push_back(i == White ? 0 : 255);
    }
    putChunk(out, "PLTE", palette);
    putChunk(out, "tRNS", alpha);
    // Each row: filter type 0, then the indices, left pixel in the high nibble.
    std::vector<std::uint8_t> rows;
    const std::size_t stride = (static_cast<std::size_t>(c.width()) + 1) / 2;
    for (int y = 0; y < c.height(); ++y) {
        rows.push_back(0);
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < c.width(); ++x)
            row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? c.at(x, y) << 4 : c.at(x, y));
        rows.insert(rows.end(), row.begin(), row.end());
    }
    putChunk(out, "IDAT", zlibStored(rows));
    putChunk(out, "IEND", {});
    return out;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!os)
        throw std::runtime_error("cannot write " + path);
}

} // namespace pictures

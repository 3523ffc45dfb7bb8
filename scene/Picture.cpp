#include "scene/Picture.h"

#include "scene/Error.h"

#include "codec/DecodeError.h"
#include "codec/Dib.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <string_view>

namespace scene {

// --- Picture ----------------------------------------------------------------

Picture::Picture(int width, int height, std::vector<TColor> colors, std::vector<std::uint8_t> indices,
    int bitsPerPixel)
    : m_width(width)
    , m_height(height)
    , m_colors(std::move(colors))
    , m_indices(std::move(indices))
    , m_bitsPerPixel(bitsPerPixel)
{
    assert(width >= 0 && height >= 0);
    assert(m_indices.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

TColor Picture::color(int x, int y) const
{
    std::uint8_t i = index(x, y);
    return i < m_colors.size() ? m_colors[i] : clBlack;
}

void Picture::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    m_maskBuilt = false;
    m_runsBuilt = false;
}

TColor Picture::keyColor() const
{
    if (empty() || m_bitsPerPixel == 1)
        return clWhite;
    return color(0, m_height - 1);
}

const std::vector<bool>& Picture::seeThroughMask() const
{
    if (m_maskBuilt)
        return m_mask;
    // Decide per colour-table index once, then per pixel by lookup.
    const TColor key = keyColor();
    std::array<bool, 256> keyed{};
    for (std::size_t i = 0; i < keyed.size(); ++i)
        keyed[i] = (i < m_colors.size() ? m_colors[i] : clBlack) == key;
    m_mask.assign(m_indices.size(), false);
    for (std::size_t i = 0; i < m_indices.size(); ++i)
        m_mask[i] = keyed[m_indices[i]];
    m_maskBuilt = true;
    return m_mask;
}

// --- Reading ----------------------------------------------------------------

namespace {

// Limits checked before anything is allocated for the pixels. The largest
// picture the scene holds is 600 x 768 (460,800 pixels); these leave ample
// room above it (16 MB of indices at most) while keeping a forged header of a
// few bytes from asking for gigabytes or seconds of work.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::int64_t kMaxPixels = std::int64_t(1) << 24;
constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::string_view kBitmapClass = "TBitmap";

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
        std::uint8_t* out = indices.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < reached; ++x)
            out[x] = codec::packedIndex(row, x, bpp);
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

std::vector<std::uint8_t> makePictureBlock(std::span<const std::uint8_t> bitmapFile)
{
    std::vector<std::uint8_t> block;
    block.reserve(1 + kBitmapClass.size() + 4 + bitmapFile.size());
    block.push_back(static_cast<std::uint8_t>(kBitmapClass.size()));
    block.insert(block.end(), kBitmapClass.begin(), kBitmapClass.end());
    const auto size = static_cast<std::uint32_t>(bitmapFile.size());
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back(static_cast<std::uint8_t>(size >> shift));
    block.insert(block.end(), bitmapFile.begin(), bitmapFile.end());
    return block;
}

// --- Placement ----------------------------------------------------------------

namespace {

// Drops the fraction; values beyond any box are held at a bound instead of
// overflowing the conversion.
std::int64_t trunc64(double v)
{
    constexpr double limit = 4.0e18;
    if (std::isnan(v))
        return 0;
    return static_cast<std::int64_t>(std::clamp(v, -limit, limit));
}

} // namespace

Rect drawnRect(int pictureWidth, int pictureHeight, std::int64_t boxWidth, std::int64_t boxHeight,
    PlacementFlags flags)
{
    const std::int64_t w = pictureWidth;
    const std::int64_t h = pictureHeight;
    const std::int64_t cw = boxWidth;
    const std::int64_t ch = boxHeight;
    std::int64_t W = w;
    std::int64_t H = h;
    const bool scaled = flags.stretch || (flags.proportional && (w > cw || h > ch));
    if (scaled && flags.proportional && w > 0 && h > 0) {
        const double a = static_cast<double>(w) / static_cast<double>(h);
        if (w > h) {
            W = cw;
            H = trunc64(static_cast<double>(cw) / a);
            if (H > ch) {
                H = ch;
                W = trunc64(static_cast<double>(ch) * a);
            }
        } else {
            H = ch;
            W = trunc64(static_cast<double>(ch) * a);
            if (W > cw) {
                W = cw;
                H = trunc64(static_cast<double>(cw) / a);
            }
        }
    } else if (scaled) {
        W = cw;
        H = ch;
    }
    Rect r{0, 0, W, H};
    // C++ division rounds towards zero, as the shift must.
    if (flags.center)
        r = r.translated((cw - W) / 2, (ch - H) / 2);
    return r;
}

// --- Drawing ------------------------------------------------------------------

namespace {

// For `count` target positions from `first` on, inside a drawn span of
// `span` positions, the nearest-neighbour source position among `size`:
// floor(t * size / span), exact in 128-bit arithmetic.
std::vector<std::size_t> sourceIndices(std::int64_t first, std::int64_t count, int size, std::int64_t span)
{
    std::vector<std::size_t> out(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const unsigned __int128 t = static_cast<unsigned __int128>(first + i);
        out[static_cast<std::size_t>(i)]
            = static_cast<std::size_t>(t * static_cast<unsigned>(size) / static_cast<unsigned __int128>(span));
    }
    return out;
}

// Frame-buffer pixels for every possible index; indices beyond the colour
// entries are black.
std::array<Pixel, 256> pixelPalette(const Picture& picture)
{
    std::array<Pixel, 256> palette;
    palette.fill(toPixel(clBlack));
    const auto& colors = picture.colors();
    for (std::size_t i = 0; i < colors.size() && i < palette.size(); ++i)
        palette[i] = toPixel(colors[i]);
    return palette;
}

// The runs of the part `part` of the picture drawn W x H (`part` in the
// drawn rectangle's coordinates), each run's pixels with it.
RowRuns sampledRuns(const Picture& picture, std::int64_t W, std::int64_t H, const Rect& part)
{
    RowRuns out;
    out.width = static_cast<std::int32_t>(part.width());
    out.height = static_cast<std::int32_t>(part.height());
    const auto columns = sourceIndices(part.left, part.width(), picture.width(), W);
    const auto rows = sourceIndices(part.top, part.height(), picture.height(), H);
    const auto palette = pixelPalette(picture);
    const std::vector<bool>* seeThrough = picture.transparent() ? &picture.seeThroughMask() : nullptr;
    const std::size_t pictureWidth = static_cast<std::size_t>(picture.width());
    const std::uint8_t* indices = picture.indices().data();
    // One sample decides both whether the pixel shows and its colour.
    auto shows = [&](std::size_t at) { return !seeThrough || !(*seeThrough)[at]; };
    for (std::size_t sourceRow : rows) {
        const std::size_t rowStart = sourceRow * pictureWidth;
        std::size_t x = 0;
        while (x < columns.size()) {
            while (x < columns.size() && !shows(rowStart + columns[x]))
                ++x;
            if (x == columns.size())
                break;
            out.addRun(static_cast<std::int32_t>(x), static_cast<std::int32_t>(x));
            for (; x < columns.size() && shows(rowStart + columns[x]); ++x)
                out.pixels.push_back(palette[indices[rowStart + columns[x]]]);
            out.runs.back().end = static_cast<std::int32_t>(x);
        }
        out.endRow();
    }
    return out;
}

} // namespace

const RowRuns& Picture::runsAt(std::int64_t drawnWidth, std::int64_t drawnHeight) const
{
    assert(drawnWidth > 0 && drawnHeight > 0 && drawnWidth <= kMaxRunPixels / drawnHeight);
    // setTransparent() drops the runs, so only the size needs checking here.
    if (!m_runsBuilt || m_runs.width != drawnWidth || m_runs.height != drawnHeight) {
        m_runs = sampledRuns(*this, drawnWidth, drawnHeight, {0, 0, drawnWidth, drawnHeight});
        m_runsBuilt = true;
    }
    return m_runs;
}

void drawPicture(Painter& painter, const Picture& picture, const Rect& drawn)
{
    if (picture.empty() || drawn.empty())
        return;
    const Rect device = drawn.translated(painter.originX(), painter.originY());
    const Rect visible = device.intersected(painter.clip());
    if (visible.empty())
        return;
    const std::int64_t W = drawn.width();
    const std::int64_t H = drawn.height();
    if (W <= Picture::kMaxRunPixels / H) {
        painter.copyRuns(drawn.left, drawn.top, picture.runsAt(W, H));
        return;
    }
    // Too large to keep (a picture stretched over a huge box): only the part
    // that can show is worked out, each time.
    const Rect part = visible.translated(-device.left, -device.top);
    painter.copyRuns(drawn.left + part.left, drawn.top + part.top, sampledRuns(picture, W, H, part));
}

} // namespace scene

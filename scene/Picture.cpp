#include "scene/Picture.h"

#include "scene/Error.h"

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
// The info header grew over time (40, 52, 56, 108, 124 bytes); anything
// larger than this is not a bitmap header.
constexpr std::uint32_t kMinInfoHeader = 40;
constexpr std::uint32_t kMaxInfoHeader = 1024;
constexpr std::int64_t kFileHeaderSize = 14;

// Reads forward through a span of bytes. A read that runs past the end is a
// stream read error; nothing is ever read outside the span.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    std::span<const std::uint8_t> take(std::uint64_t count)
    {
        if (count > m_bytes.size() - m_pos)
            throwStreamReadError();
        auto bytes = m_bytes.subspan(m_pos, static_cast<std::size_t>(count));
        m_pos += static_cast<std::size_t>(count);
        return bytes;
    }

    std::uint8_t u8() { return take(1)[0]; }
    std::uint32_t u32() { return le32(take(4), 0); }

    // The next `count` bytes as a reader of their own, cut short where this
    // one ends; reading past its end is then a stream read error as well.
    ByteReader window(std::uint64_t count)
    {
        std::uint64_t left = m_bytes.size() - m_pos;
        return ByteReader(take(count < left ? count : left));
    }

    static std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
    {
        return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
    }

    static std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
    {
        return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8
            | static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// The fields of the info header that matter here.
struct InfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: bottom row first
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t colorsUsed = 0;
};

InfoHeader readInfoHeader(ByteReader& in)
{
    InfoHeader h;
    h.size = in.u32();
    // The 12-byte core header (and anything shorter than the 40-byte one)
    // lacks the fields below; it is not accepted.
    if (h.size < kMinInfoHeader || h.size > kMaxInfoHeader)
        throwInvalidBitmap();
    auto rest = in.take(h.size - 4);
    h.width = static_cast<std::int32_t>(ByteReader::le32(rest, 0));
    h.height = static_cast<std::int32_t>(ByteReader::le32(rest, 4));
    h.planes = ByteReader::le16(rest, 8);
    h.bitsPerPixel = ByteReader::le16(rest, 10);
    h.compression = ByteReader::le32(rest, 12);
    h.imageSize = ByteReader::le32(rest, 16);
    // Bytes 20-27 are the resolutions, which change nothing.
    h.colorsUsed = ByteReader::le32(rest, 28);
    return h;
}

// Only uncompressed palette bitmaps of 1, 4 or 8 bits per pixel are read:
// 16- and 24-bit pixels, colour masks and run-length compression never occur
// in the scene and are refused, as are sizes beyond the limits above.
void checkInfoHeader(const InfoHeader& h)
{
    if (h.planes != 1)
        throwInvalidBitmap();
    if (h.compression != 0)
        throwInvalidBitmap();
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8)
        throwInvalidBitmap();
    const std::int64_t width = h.width;
    const std::int64_t height = std::abs(static_cast<std::int64_t>(h.height));
    if (width < 0 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        throwInvalidBitmap();
}

std::uint64_t colorEntryCount(const InfoHeader& h)
{
    if (h.colorsUsed != 0)
        return h.colorsUsed;
    return std::uint64_t(1) << h.bitsPerPixel;
}

// Entries are (blue, green, red, reserved). Entries beyond what the depth can
// index are read (they belong to the file) but not kept.
std::vector<TColor> readColorTable(ByteReader& in, const InfoHeader& h, std::uint64_t entries)
{
    auto bytes = in.take(entries * 4);
    const std::uint64_t kept = std::min<std::uint64_t>(entries, std::uint64_t(1) << h.bitsPerPixel);
    std::vector<TColor> colors(static_cast<std::size_t>(kept));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::uint8_t* e = bytes.data() + 4 * i;
        colors[i] = static_cast<TColor>(e[2]) | static_cast<TColor>(e[1]) << 8 | static_cast<TColor>(e[0]) << 16;
    }
    return colors;
}

std::int64_t stride(std::int64_t width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// The pixel rows start right after the colour table, whatever the file
// header's offset field says. Their length is the header's image size (or
// the rows' own size when that is 0), never more than the file has left.
std::span<const std::uint8_t> readPixelBytes(ByteReader& in, const InfoHeader& h, std::int64_t fileSize,
    std::uint64_t entries)
{
    const std::int64_t height = std::abs(static_cast<std::int64_t>(h.height));
    std::int64_t wanted = h.imageSize != 0 ? h.imageSize : stride(h.width, h.bitsPerPixel) * height;
    // entries < 2^32, so this cannot overflow.
    std::int64_t unread = fileSize - kFileHeaderSize - h.size - 4 * static_cast<std::int64_t>(entries);
    return in.take(static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::min(wanted, unread))));
}

// Unpacks the rows into one index per pixel, top row first. Pixels the bytes
// do not reach are index 0.
std::vector<std::uint8_t> unpackPixels(std::span<const std::uint8_t> bytes, const InfoHeader& h)
{
    const int bpp = h.bitsPerPixel;
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t height = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(h.height)));
    const std::size_t rowBytes = static_cast<std::size_t>(stride(h.width, bpp));
    const bool bottomUp = h.height > 0;
    const unsigned mask = (1u << bpp) - 1;
    const int perByte = 8 / bpp;

    std::vector<std::uint8_t> indices(width * height, 0);
    for (std::size_t stored = 0; stored < height; ++stored) {
        const std::size_t rowStart = stored * rowBytes;
        if (rowStart >= bytes.size())
            break;
        const std::size_t y = bottomUp ? height - 1 - stored : stored;
        std::uint8_t* out = indices.data() + y * width;
        const std::size_t available = std::min(rowBytes, bytes.size() - rowStart);
        const std::uint8_t* row = bytes.data() + rowStart;
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t at = x / perByte;
            if (at >= available)
                break;
            // The leftmost pixel of a byte sits in its high bits.
            const int shift = 8 - bpp * static_cast<int>(x % perByte + 1);
            out[x] = static_cast<std::uint8_t>((row[at] >> shift) & mask);
        }
    }
    return indices;
}

Picture readBitmapFile(ByteReader& in, std::int64_t fileSize)
{
    auto fileHeader = in.take(kFileHeaderSize);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        throwInvalidBitmap();
    const InfoHeader h = readInfoHeader(in);
    checkInfoHeader(h);
    const std::uint64_t entries = colorEntryCount(h);
    std::vector<TColor> colors = readColorTable(in, h, entries);
    auto pixelBytes = readPixelBytes(in, h, fileSize, entries);
    // A picture with no columns or no rows holds no pixels: it is the empty
    // picture, as if the block had said S = 0.
    if (h.width == 0 || h.height == 0)
        return Picture{};
    const int height = static_cast<int>(std::abs(static_cast<std::int64_t>(h.height)));
    return Picture(h.width, height, std::move(colors), unpackPixels(pixelBytes, h), h.bitsPerPixel);
}

constexpr std::string_view kBitmapClass = "TBitmap";

} // namespace

std::optional<Picture> readPictureBlock(std::span<const std::uint8_t> block)
{
    ByteReader in(block);
    const std::uint8_t nameLength = in.u8();
    auto name = in.take(nameLength);
    std::string_view className(reinterpret_cast<const char*>(name.data()), name.size());
    // Other picture kinds are not known: the element is left without one.
    if (className != kBitmapClass)
        return std::nullopt;
    const auto fileSize = static_cast<std::int32_t>(in.u32());
    if (fileSize == 0)
        return Picture{};
    if (fileSize < 0)
        throwInvalidBitmap();
    // The bitmap file is read only within its own S bytes, so a file that
    // claims less than its headers take runs into a stream read error.
    ByteReader file = in.window(static_cast<std::uint64_t>(fileSize));
    return readBitmapFile(file, fileSize);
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

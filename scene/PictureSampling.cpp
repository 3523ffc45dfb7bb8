#include "scene/PictureSampling.h"

#include <array>

namespace scene {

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

// What a sample of each possible index draws: its frame-buffer pixel, or
// kSeeThrough where the picture is seen through there. Indices beyond the
// colour entries are black.
constexpr std::uint32_t kSeeThrough = 0xFF000000u; // no pixel has these bits
std::array<std::uint32_t, 256> sampleTable(const Picture& picture)
{
    std::array<std::uint32_t, 256> table;
    table.fill(toPixel(clBlack));
    const auto& colors = picture.colors();
    for (std::size_t i = 0; i < colors.size() && i < table.size(); ++i)
        table[i] = toPixel(colors[i]);
    if (picture.transparent()) {
        const std::array<bool, 256> keyed = picture.keyedIndices();
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (keyed[i])
                table[i] = kSeeThrough;
        }
    }
    return table;
}

} // namespace

RowRuns sampledRuns(const Picture& picture, std::int64_t W, std::int64_t H, const Rect& part)
{
    RowRuns out;
    out.width = static_cast<std::int32_t>(part.width());
    out.height = static_cast<std::int32_t>(part.height());
    const auto columns = sourceIndices(part.left, part.width(), picture.width(), W);
    const auto rows = sourceIndices(part.top, part.height(), picture.height(), H);
    // One look-up decides both whether a sample shows and its colour.
    const std::array<std::uint32_t, 256> table = sampleTable(picture);
    const std::size_t pictureWidth = static_cast<std::size_t>(picture.width());
    const std::size_t count = columns.size();
    // Room for every sample at once, unfilled, trimmed at the end: the
    // loops below only store, and this runs over every pixel of every
    // picture at start-up.
    out.pixels.resize(count * rows.size());
    Pixel* const pixels = out.pixels.data();
    std::size_t used = 0;
    out.rowStart.reserve(rows.size() + 1);
    for (std::size_t sourceRow : rows) {
        const std::uint8_t* row = picture.indices().data() + sourceRow * pictureWidth;
        std::size_t x = 0;
        while (x < count) {
            while (x < count && table[row[columns[x]]] == kSeeThrough)
                ++x;
            if (x == count)
                break;
            const std::size_t begin = x;
            const std::size_t first = used;
            for (std::uint32_t sample; x < count && (sample = table[row[columns[x]]]) != kSeeThrough; ++x)
                pixels[used++] = sample;
            out.runs.push_back({static_cast<std::int32_t>(begin), static_cast<std::int32_t>(x),
                static_cast<std::uint32_t>(first)});
        }
        out.endRow();
    }
    out.pixels.resize(used);
    out.pixels.shrink_to_fit();
    return out;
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

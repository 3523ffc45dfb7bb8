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

} // namespace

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

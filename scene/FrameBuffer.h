#pragma once

#include "scene/Types.h"

#include <cstdint>
#include <vector>

namespace scene {

// The client area's pixels, row by row, 0x00RRGGBB.
//
// It also notes what of each row was written since a moment, for a reader
// that keeps a copy of the picture and looks again after each redraw (the
// page's canvas mirror): it need not compare what nobody wrote. A compose
// notes, row by row, the columns it will write (beginCompose(), then
// noteComposed()) and writes them through composedRow(); any other way in
// to the pixels (row(), setPixel()) counts as every pixel written.
class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height, TColor fill = clBlack);
    // A copy is a frame of its own: what was noted of the original's writes
    // does not carry over to it.
    FrameBuffer(const FrameBuffer& other);
    FrameBuffer(FrameBuffer&& other) noexcept;
    FrameBuffer& operator=(const FrameBuffer& other);
    FrameBuffer& operator=(FrameBuffer&& other) noexcept;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Rect bounds() const { return {0, 0, m_width, m_height}; }

    Pixel* row(int y)
    {
        m_anyRowWritten = ++m_writes;
        return rowAt(y);
    }
    const Pixel* row(int y) const { return rowAt(y); }
    Pixel pixel(int x, int y) const { return row(y)[x]; }
    TColor color(int x, int y) const { return toTColor(pixel(x, y)); }
    void setPixel(int x, int y, Pixel p) { row(y)[x] = p; }
    // A compose begins: what it notes is at a moment of its own.
    void beginCompose() { ++m_writes; }
    // The compose will write columns [begin, end) of row `y`.
    void noteComposed(int y, std::int64_t begin, std::int64_t end);
    // Row `y`, for a compose that noted what it writes of it.
    Pixel* composedRow(int y) { return rowAt(y); }
    // Every pixel counts as written now (a writer that notes nothing).
    void everythingWritten() { m_anyRowWritten = ++m_writes; }

    const std::vector<Pixel>& pixels() const { return m_pixels; }

    // Keeps the pixels that stay inside; new pixels are `fill`. Every row
    // counts as written.
    void resize(int width, int height, TColor fill = clBlack);

    // The moment of the latest write, to ask later what was written since:
    // at that moment or later (a compose that is still going on may write
    // more at the same moment).
    using WriteMoment = std::uint64_t;
    WriteMoment lastWrite() const { return m_writes; }
    // What of row `y` may have been written at `since` or later: columns
    // [begin, end), none when begin >= end, or more than the row.
    struct Columns {
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };
    Columns writtenSince(int y, WriteMoment since) const;
    // This frame among all others, for a reader that remembers which one it
    // looked at: never the same for two frames, nor for a frame and its copy.
    std::uint64_t identity() const { return m_identity; }

    // The same size and pixels.
    friend bool operator==(const FrameBuffer& a, const FrameBuffer& b)
    {
        return a.m_width == b.m_width && a.m_height == b.m_height && a.m_pixels == b.m_pixels;
    }

private:
    Pixel* rowAt(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const Pixel* rowAt(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    static std::uint64_t newIdentity();

    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
    std::uint64_t m_identity = newIdentity();
    // The latest writes of one row, a compose each, newest first; of those
    // no longer kept, only the latest moment.
    struct RowWrites {
        static constexpr int kKept = 4;
        struct Write {
            WriteMoment at;
            std::int64_t begin;
            std::int64_t end;
        };
        Write writes[kKept];
        int count = 0;
        WriteMoment forgotten = 0;
    };

    // Every compose and every other way in takes the next moment; a new
    // frame was written whole at 1.
    WriteMoment m_writes = 1;
    WriteMoment m_anyRowWritten = 1;
    std::vector<RowWrites> m_rowWrites;
};

} // namespace scene

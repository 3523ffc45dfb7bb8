#pragma once

#include "scene/FrameBuffer.h"
#include "scene/Region.h"
#include "scene/Types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace scene {

enum class FigureKind { Rectangle, RoundRect, Ellipse };

// An allocator whose new elements are left as they are, not zeroed: room
// sized ahead and then written is not filled first, and the part of it that
// is never written is never touched (a picture's pixels are sampled into
// room for all of them, and only those that show are written).
template <class T>
struct UnfilledAllocator : std::allocator<T> {
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        std::construct_at(at, std::forward<Args>(args)...);
    }
};

// The pixels of an image that show, as runs along its rows: what a picture
// or a line of text draws, worked out once and then copied a run at a time.
struct RowRuns {
    struct Run {
        std::int32_t begin = 0; // first column
        std::int32_t end = 0; // the column after the last
        std::uint32_t first = 0; // where the run's own pixels start in `pixels`
    };

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Run> runs; // row by row, left to right
    std::vector<std::uint32_t> rowStart{0}; // row y holds runs[rowStart[y] .. rowStart[y + 1])
    std::vector<Pixel, UnfilledAllocator<Pixel>> pixels; // the runs' own pixels in order; empty when one colour draws them all

    std::span<const Run> row(std::int64_t y) const
    {
        return {runs.data() + rowStart[static_cast<std::size_t>(y)],
            runs.data() + rowStart[static_cast<std::size_t>(y) + 1]};
    }

    // Building, row by row, left to right.
    void addRun(std::int32_t begin, std::int32_t end)
    {
        runs.push_back({begin, end, static_cast<std::uint32_t>(pixels.size())});
    }
    void endRow() { rowStart.push_back(static_cast<std::uint32_t>(runs.size())); }

    // The runs of the non-zero bytes of a mask with `pitch` bytes a row.
    static RowRuns fromMask(int width, int height, const std::uint8_t* mask, int pitch);
};

// Draws into a frame buffer through a translated origin and a clip rectangle.
// Every operation takes local coordinates; nothing outside the clip changes.
class Painter {
public:
    explicit Painter(FrameBuffer& target);

    // The origin and the clip, as a PainterStateSaver keeps them.
    struct State {
        std::int64_t originX = 0;
        std::int64_t originY = 0;
        Rect clip;
    };
    const State& state() const { return m_state; }
    void restore(const State& saved) { m_state = saved; }

    // Besides the clip, nothing is drawn outside `rows`' columns of each
    // row (Region::columns, in the target's coordinates); none for all.
    // Kept for the painter's life, whatever its state.
    void limitToRows(const Region* rows) { m_rows = rows; }

    void translate(std::int64_t dx, std::int64_t dy);
    // Intersects the clip with `rect`, given in local coordinates.
    void addClip(const Rect& localRect);

    void fillRect(const Rect& localRect, TColor color);

    // A figure with an outline `penWidth` pixels wide drawn inside `figure`
    // and a solid fill inside the outline. Pixels of the figure's rectangle
    // that lie outside the figure are left as they are.
    void drawFigure(FigureKind kind, const Rect& figure, std::int64_t cornerW, std::int64_t cornerH, TColor pen,
        int penWidth, TColor brush);

    // Sets every pixel of the runs to `color`, the runs' top-left corner at (x, y).
    void fillRuns(std::int64_t x, std::int64_t y, const RowRuns& runs, TColor color);
    // Copies the runs' own pixels, the runs' top-left corner at (x, y).
    void copyRuns(std::int64_t x, std::int64_t y, const RowRuns& runs);

    std::int64_t originX() const { return m_state.originX; }
    std::int64_t originY() const { return m_state.originY; }
    // The clip in the target's coordinates.
    const Rect& clip() const { return m_state.clip; }

private:
    void fillDeviceSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, Pixel p);
    template <typename CopyRun> void forVisibleRuns(std::int64_t x, std::int64_t y, const RowRuns& runs, CopyRun copy);

    FrameBuffer& m_target;
    State m_state;
    const Region* m_rows = nullptr;
};

// Saves the painter's state and restores it when the scope ends. The copy
// lives in the saver, on the stack: saving allocates nothing.
class PainterStateSaver {
public:
    explicit PainterStateSaver(Painter& painter)
        : m_painter(painter)
        , m_saved(painter.state())
    {
    }
    ~PainterStateSaver() { m_painter.restore(m_saved); }
    PainterStateSaver(const PainterStateSaver&) = delete;
    PainterStateSaver& operator=(const PainterStateSaver&) = delete;

private:
    Painter& m_painter;
    Painter::State m_saved;
};

} // namespace scene

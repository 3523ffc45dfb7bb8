#pragma once

#include "scene/FrameBuffer.h"
#include "scene/Types.h"

#include <cstdint>
#include <vector>

namespace scene {

enum class FigureKind { Rectangle, RoundRect, Ellipse };

// Draws into a frame buffer through a translated origin and a clip rectangle.
// Every operation takes local coordinates; nothing outside the clip changes.
class Painter {
public:
    explicit Painter(FrameBuffer& target);

    void save();
    void restore();
    void translate(std::int64_t dx, std::int64_t dy);
    // Intersects the clip with `rect`, given in local coordinates.
    void addClip(const Rect& localRect);

    Rect clipInLocal() const { return m_state.clip.translated(-m_state.originX, -m_state.originY); }

    void fillRect(const Rect& localRect, TColor color);

    // A figure with an outline `penWidth` pixels wide drawn inside `figure`
    // and a solid fill inside the outline. Pixels of the figure's rectangle
    // that lie outside the figure are left as they are.
    void drawFigure(FigureKind kind, const Rect& figure, std::int64_t cornerW, std::int64_t cornerH, TColor pen,
        int penWidth, TColor brush);

    // Sets every pixel whose mask byte is non-zero. `mask` has `pitch` bytes a row.
    void drawMask(std::int64_t x, std::int64_t y, int width, int height, const std::uint8_t* mask, int pitch,
        TColor color);

    FrameBuffer& target() { return m_target; }
    std::int64_t originX() const { return m_state.originX; }
    std::int64_t originY() const { return m_state.originY; }
    // The clip in the target's coordinates.
    const Rect& clip() const { return m_state.clip; }

private:
    struct State {
        std::int64_t originX = 0;
        std::int64_t originY = 0;
        Rect clip;
    };

    void fillDeviceSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, Pixel p);

    FrameBuffer& m_target;
    State m_state;
    std::vector<State> m_stack;
};

// Saves the painter's state and restores it when the scope ends.
class PainterStateSaver {
public:
    explicit PainterStateSaver(Painter& painter)
        : m_painter(painter)
    {
        m_painter.save();
    }
    ~PainterStateSaver() { m_painter.restore(); }
    PainterStateSaver(const PainterStateSaver&) = delete;
    PainterStateSaver& operator=(const PainterStateSaver&) = delete;

private:
    Painter& m_painter;
};

} // namespace scene

#include "scene/Shape.h"

#include "scene/Painter.h"

#include <algorithm>

namespace scene {

TShape::TShape()
    : TControl(65, 65)
{
}

void TShape::setShape(TShapeType shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    invalidate();
}

void TShape::setBrushColor(TColor color)
{
    if (color == m_brushColor)
        return;
    m_brushColor = color;
    invalidate();
    reportChange({Prop::BrushColor, color});
}

void TShape::setPenColor(TColor color)
{
    if (color == m_penColor)
        return;
    m_penColor = color;
    invalidate();
}

void TShape::setPenWidth(int width)
{
    if (width < 0 || width == m_penWidth)
        return;
    m_penWidth = width;
    invalidate();
}

void TShape::paint(Painter& painter)
{
    const std::int64_t p = m_penWidth;
    std::int64_t x = p / 2;
    std::int64_t y = x;
    std::int64_t w = p == 0 ? Width() : std::int64_t(Width()) - p + 1;
    std::int64_t h = p == 0 ? Height() : std::int64_t(Height()) - p + 1;
    if (w <= 0 || h <= 0)
        return;
    const std::int64_t s = std::min(w, h);
    const bool square = m_shape == TShapeType::stSquare || m_shape == TShapeType::stRoundSquare
        || m_shape == TShapeType::stCircle;
    if (square) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    FigureKind kind = FigureKind::Rectangle;
    if (m_shape == TShapeType::stRoundRect || m_shape == TShapeType::stRoundSquare)
        kind = FigureKind::RoundRect;
    else if (m_shape == TShapeType::stEllipse || m_shape == TShapeType::stCircle)
        kind = FigureKind::Ellipse;
    painter.drawFigure(kind, Rect::fromBox(x, y, w, h), s / 4, s / 4, resolveColor(m_penColor), m_penWidth,
        resolveColor(m_brushColor));
}

} // namespace scene

#pragma once

#include "scene/Control.h"

namespace scene {

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape final : public TControl {
public:
    TShape();
    const char* className() const override { return "TShape"; }

    TShapeType Shape() const { return m_shape; }
    void setShape(TShapeType shape);
    TColor BrushColor() const { return m_brushColor; }
    void setBrushColor(TColor color);
    TColor PenColor() const { return m_penColor; }
    void setPenColor(TColor color);
    int PenWidth() const { return m_penWidth; }
    void setPenWidth(int width);

    void paint(Painter& painter) override;

private:
    TShapeType m_shape = TShapeType::stRectangle;
    TColor m_brushColor = clWhite;
    TColor m_penColor = clBlack;
    int m_penWidth = 1;
};

} // namespace scene

#pragma once

#include "scene/Control.h"
#include "scene/Painter.h"
#include "scene/TextEngine.h"

#include <memory>
#include <string>

namespace scene {

struct TFont {
    int Charset = 1; // DEFAULT_CHARSET
    TColor Color = clWindowText;
    int Height = -11;
    std::string Name = "MS Sans Serif";
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

class TLabel final : public TControl {
public:
    TLabel();
    const char* className() const override { return "TLabel"; }

    const std::string& Caption() const { return m_caption; }
    void setCaption(std::string caption);
    TColor Color() const;
    void setColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void setParentColor(bool value);
    bool ParentFont() const { return m_parentFont; }
    void setParentFont(bool value);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool value);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value);

    const TFont& Font() const { return m_font; }
    // Changes the font as a whole (size, style, colour), then fits the box.
    void setFont(const TFont& font);
    FontKey fontKey() const;

    void paint(Painter& painter) override;
    bool isOpaque() const override { return !m_transparent; }
    void loaded() override;

private:
    void adjustSize();

    std::string m_caption;
    TColor m_color = clWindow;
    bool m_parentColor = true;
    bool m_parentFont = true;
    bool m_transparent = false;
    bool m_autoSize = true;
    TFont m_font;
    // The caption's glyphs as runs, kept while the text engine hands out the same mask.
    std::shared_ptr<const TextMask> m_glyphMask;
    RowRuns m_glyphRuns;
};

} // namespace scene

#include "scene/Label.h"

#include "scene/Form.h"
#include "scene/Painter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace scene {

TLabel::TLabel()
    : TControl(65, 17)
{
}

TColor TLabel::Color() const
{
    if (m_parentColor && owner())
        return owner()->Color;
    return m_color;
}

void TLabel::setColor(TColor color)
{
    m_parentColor = false;
    if (color == m_color)
        return;
    m_color = color;
    invalidate();
}

void TLabel::setParentColor(bool value)
{
    if (value == m_parentColor)
        return;
    m_parentColor = value;
    invalidate();
}

void TLabel::setParentFont(bool value)
{
    if (value == m_parentFont)
        return;
    if (value && owner()) {
        // Takes the window's font without going through setFont, which
        // would turn ParentFont off again.
        m_font = owner()->Font;
        invalidate();
        adjustSize();
    }
    m_parentFont = value;
}

void TLabel::setCaption(std::string caption)
{
    if (caption == m_caption)
        return;
    m_caption = std::move(caption);
    invalidate();
    adjustSize();
}

void TLabel::setTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    invalidate();
}

void TLabel::setAutoSize(bool value)
{
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    adjustSize();
}

void TLabel::setFont(const TFont& font)
{
    m_font = font;
    m_parentFont = false;
    invalidate();
    adjustSize();
}

FontKey TLabel::fontKey() const
{
    // The em size is the height's magnitude, taken in 64 bits so that no
    // stored height can overflow it.
    const auto magnitude = std::min<std::int64_t>(std::abs(static_cast<std::int64_t>(m_font.Height)), INT32_MAX);
    return {m_font.Name, static_cast<int>(magnitude), m_font.Bold, m_font.Italic, m_font.Underline};
}

void TLabel::loaded()
{
    adjustSize();
    realign();
}

void TLabel::adjustSize()
{
    // Labels do not fit themselves while the description is being read.
    if (!m_autoSize || !owner() || owner()->loading() || !owner()->textEngine())
        return;
    // An empty caption measures as a single space, so the label stays one line high.
    TextMetrics m = owner()->textEngine()->measure(fontKey(), m_caption.empty() ? std::string(" ") : m_caption);
    setBounds(Left(), Top(), m.width, m.lineHeight);
}

void TLabel::paint(Painter& painter)
{
    if (!m_transparent)
        painter.fillRect(Rect::fromBox(0, 0, Width(), Height()), resolveColor(Color()));
    if (m_caption.empty() || !owner() || !owner()->textEngine())
        return;
    auto mask = owner()->textEngine()->render(fontKey(), m_caption);
    if (!mask)
        return;
    if (mask != m_glyphMask) {
        m_glyphRuns = RowRuns::fromMask(mask->width, mask->height, mask->bits.data(), mask->width);
        m_glyphMask = std::move(mask);
    }
    painter.fillRuns(0, 0, m_glyphRuns, resolveColor(m_font.Color));
}

} // namespace scene

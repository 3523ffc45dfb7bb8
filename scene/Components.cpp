#include "scene/Components.h"

#include "scene/Error.h"
#include "scene/Form.h"
#include "scene/Painter.h"
#include "scene/PictureSampling.h"

#include <algorithm>
#include <cstdlib>

namespace scene {

void TComponent::reportChange(const PropertyChange& change)
{
    if (m_owner && m_owner->observer())
        m_owner->observer()->propertyChanged(*this, change);
}

// --- TControl ---------------------------------------------------------------

TControl::TControl(std::int32_t width, std::int32_t height)
    : m_width(width)
    , m_height(height)
{
}

void TControl::invalidate()
{
    if (m_visible && owner())
        owner()->mark(*this, box());
}

void TControl::setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    invalidate();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    invalidate();
}

void TControl::setLeft(std::int32_t value)
{
    if (value == m_left)
        return;
    setBounds(value, m_top, m_width, m_height);
    reportChange({Prop::Left, value});
}

void TControl::setTop(std::int32_t value)
{
    if (value == m_top)
        return;
    setBounds(m_left, value, m_width, m_height);
    reportChange({Prop::Top, value});
}

void TControl::setWidth(std::int32_t value)
{
    setBounds(m_left, m_top, value, m_height);
}

void TControl::setHeight(std::int32_t value)
{
    setBounds(m_left, m_top, m_width, value);
}

void TControl::setVisible(bool value)
{
    if (value == m_visible)
        return;
    if (!value)
        invalidate();
    m_visible = value;
    if (value) {
        invalidate();
        // Shown, an aligned element takes the whole client area at once.
        realign();
    }
    reportChange({Prop::Visible, value});
}

void TControl::setAlign(TAlign align)
{
    m_align = align;
    realign();
}

void TControl::realign()
{
    // A hidden element takes no part in the alignment.
    if (m_align != TAlign::alClient || !m_visible || !owner() || owner()->loading())
        return;
    setBounds(0, 0, owner()->currentClientWidth(), owner()->currentClientHeight());
}

// --- TShape -----------------------------------------------------------------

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

// --- TImage -----------------------------------------------------------------

TImage::TImage()
    : TControl(105, 105)
{
}

void TImage::pictureChanged()
{
    if (m_picture)
        m_picture->setTransparent(m_transparent);
    invalidate();
}

void TImage::setPictureData(std::optional<Picture> picture)
{
    m_picture = std::move(picture);
    pictureChanged();
}

void TImage::setStretch(bool value)
{
    if (value == m_flags.stretch)
        return;
    m_flags.stretch = value;
    pictureChanged();
}

void TImage::setProportional(bool value)
{
    if (value == m_flags.proportional)
        return;
    m_flags.proportional = value;
    pictureChanged();
}

void TImage::setCenter(bool value)
{
    if (value == m_flags.center)
        return;
    m_flags.center = value;
    pictureChanged();
}

void TImage::setTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    pictureChanged();
}

Rect TImage::drawnRect() const
{
    if (!m_picture)
        return {};
    return scene::drawnRect(m_picture->width(), m_picture->height(), Width(), Height(), m_flags);
}

void TImage::paint(Painter& painter)
{
    if (!m_picture || m_picture->empty())
        return;
    drawPicture(painter, *m_picture, drawnRect());
}

bool TImage::isOpaque() const
{
    if (!m_picture || m_picture->transparent())
        return false;
    Rect r = drawnRect();
    return r.left <= 0 && r.top <= 0 && r.right >= Width() && r.bottom >= Height();
}

// --- TLabel -----------------------------------------------------------------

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

// --- TTimer -----------------------------------------------------------------

TTimer::~TTimer()
{
    if (m_running && owner() && owner()->timerService())
        owner()->timerService()->stopTimer(*this);
}

void TTimer::setEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    reportChange({Prop::Enabled, value});
    updateTimer();
}

void TTimer::setInterval(std::uint32_t value)
{
    if (value == m_interval)
        return;
    m_interval = value;
    updateTimer();
}

void TTimer::setOnTimer(TNotifyEvent handler)
{
    m_onTimer = std::move(handler);
    updateTimer();
}

void TTimer::updateTimer()
{
    TimerService* service = owner() ? owner()->timerService() : nullptr;
    if (m_running) {
        m_running = false;
        if (service)
            service->stopTimer(*this);
    }
    if (m_enabled && m_interval != 0 && m_onTimer && service) {
        // Should this fail, the timer stays enabled but does not tick until
        // it is disabled and enabled again.
        service->startTimer(*this);
        m_running = true;
    }
}

void TTimer::tick()
{
    if (m_onTimer)
        m_onTimer(this);
}

} // namespace scene

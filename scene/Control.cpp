#include "scene/Control.h"

#include "scene/Form.h"

namespace scene {

void TComponent::reportChange(const PropertyChange& change)
{
    if (m_owner && m_owner->observer())
        m_owner->observer()->propertyChanged(*this, change);
}

TControl::TControl(std::int32_t width, std::int32_t height)
    : m_width(width)
    , m_height(height)
{
}

const RowRuns* TControl::paintedRuns(Rect&) const
{
    return nullptr;
}

void TControl::invalidate()
{
    if (m_visible && owner())
        owner()->mark(*this, box());
}

void TControl::invalidatePainted()
{
    if (m_visible && owner())
        owner()->mark(*this, box(), TForm::Marking::Painted);
}

void TControl::setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    // A move leaves the element's picture as it was; a new size may not
    // (and what it painted at the old one is not worked out again for it).
    const bool moving = width == m_width && height == m_height;
    if (moving)
        invalidatePainted();
    else
        invalidate();
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    if (moving)
        invalidatePainted();
    else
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
        invalidatePainted();
    m_visible = value;
    if (value) {
        invalidatePainted();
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

} // namespace scene

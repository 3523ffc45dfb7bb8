#include "scene/Form.h"

#include "scene/Painter.h"

#include <algorithm>

namespace scene {

TForm::TForm(const FormServices& services)
    : m_services(services)
{
}

TForm::~TForm()
{
    destroyComponents();
}

void TForm::setClientSize(std::int32_t width, std::int32_t height)
{
    m_clientWidth = std::max(width, 0);
    m_clientHeight = std::max(height, 0);
    for (TControl* element : m_elements)
        element->realign();
    invalidateAll();
}

TComponent* TForm::adopt(std::unique_ptr<TComponent> component)
{
    TComponent* raw = component.get();
    raw->setOwner(this);
    m_components.push_back(std::move(component));
    if (auto* element = dynamic_cast<TControl*>(raw))
        m_elements.push_back(element);
    return raw;
}

TComponent* TForm::findComponent(std::string_view name) const
{
    for (const auto& c : m_components) {
        if (c->Name() == name)
            return c.get();
    }
    return nullptr;
}

void TForm::mark(const TControl& element, const Rect& box, Marking marking)
{
    Rect visible = box.intersected(clientRect());
    if (visible.empty())
        return;
    // A change beneath an opaque element that is drawn later cannot show:
    // that element paints every pixel of its box again. Should the cover
    // itself change, it marks its own box, which holds this one.
    auto it = std::find(m_elements.begin(), m_elements.end(), &element);
    if (it != m_elements.end() && coverOf(visible, static_cast<std::size_t>(it - m_elements.begin()) + 1))
        return;
    Rect drawn;
    const RowRuns* runs = marking == Marking::Painted ? element.paintedRuns(drawn) : nullptr;
    if (!runs) {
        m_region.add(visible);
        return;
    }
    // Of each row, from the first pixel painted to the last.
    const Rect at = drawn.translated(box.left, box.top);
    m_region.addRows(visible, [runs, &at](std::int64_t y) -> Region::Columns {
        if (y < at.top || y >= at.bottom)
            return {};
        const auto row = runs->row(y - at.top);
        if (row.empty())
            return {};
        return {at.left + row.front().begin, at.left + row.back().end};
    });
}

std::optional<std::size_t> TForm::coverOf(const Rect& area, std::size_t from) const
{
    for (std::size_t i = m_elements.size(); i-- > from;) {
        const TControl& e = *m_elements[i];
        if (e.Visible() && e.isOpaque() && e.box().contains(area))
            return i;
    }
    return std::nullopt;
}

void TForm::invalidateAll()
{
    m_region.add(clientRect());
}

void TForm::destroyComponents()
{
    // Scene elements first, last to first; then the timers, last to first.
    m_elements.clear();
    for (auto it = m_components.rbegin(); it != m_components.rend(); ++it) {
        if (dynamic_cast<TControl*>(it->get()))
            it->reset();
    }
    for (auto it = m_components.rbegin(); it != m_components.rend(); ++it)
        it->reset();
    m_components.clear();
}

} // namespace scene

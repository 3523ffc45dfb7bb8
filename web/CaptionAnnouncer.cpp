/*
 * Forwards each change to the next observer, then speaks a label that turns visible, remembering
 * its address so it is spoken once.
 */
#include "web/CaptionAnnouncer.h"

#include "scene/Components.h"

#include <utility>

namespace web {

CaptionAnnouncer::CaptionAnnouncer(Say say, scene::ChangeObserver* next)
    : m_say(std::move(say))
    , m_next(next)
{
}

void CaptionAnnouncer::propertyChanged(const scene::TComponent& component, const scene::PropertyChange& change)
{
    // Comes before the filter, whose early return would keep other changes from the next observer.
    if (m_next)
        m_next->propertyChanged(component, change);
    // Only effective changes arrive: Visible becoming true is an appearance.
    if (change.prop != scene::Prop::Visible || !std::get<bool>(change.value))
        return;
    const auto* label = dynamic_cast<const scene::TLabel*>(&component);
    // The empty test precedes the insert, so a label shown blank can still be said at a later
    // appearance.
    if (label && !label->Caption().empty() && m_said.insert(label).second)
        m_say(label->Caption());
}

void CaptionAnnouncer::counterChanged(std::string_view name, std::int32_t value)
{
    if (m_next)
        m_next->counterChanged(name, value);
}

} // namespace web

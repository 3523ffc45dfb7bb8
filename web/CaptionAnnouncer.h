#pragma once

#include "scene/Form.h"

#include <functional>
#include <set>
#include <string>

namespace web {

// Hears the animation's changes and says each label's caption the first
// time the label comes into view, in the order the story shows them: what a
// screen reader needs of a story told in pictures. A label that blinks is
// said once, not at every blink. Every change is passed on to `next` (the
// trace), when there is one.
class CaptionAnnouncer final : public scene::ChangeObserver {
public:
    using Say = std::function<void(const std::string& caption)>;
    explicit CaptionAnnouncer(Say say, scene::ChangeObserver* next = nullptr);

    void propertyChanged(const scene::TComponent& component, const scene::PropertyChange& change) override;
    void counterChanged(std::string_view name, std::int32_t value) override;

private:
    Say m_say;
    scene::ChangeObserver* m_next;
    std::set<const scene::TComponent*> m_said;
};

} // namespace web

#pragma once

#include <cstdint>
#include <optional>

namespace platform::web {

// The story's time on a page whose viewer may pause it: the page's clock
// less every stretch spent paused. While paused the story's time stands
// still, so that after a resume the story goes on from the moment it was
// paused, every picture the one that moment of the story shows.
class StoryTime {
public:
    // Nanoseconds, as the program's clocks count them.
    using Time = std::int64_t;

    // The story's moment at the page's moment `page` (never earlier than
    // the moment of the pause, while paused).
    Time story(Time page) const;
    // The page's moment at which the story reaches `story`, were it not
    // paused in between.
    Time page(Time story) const;

    bool paused() const { return m_pausedAt.has_value(); }
    // Both return false when there was nothing to do (already paused, not
    // paused).
    bool pause(Time page);
    bool resume(Time page);

private:
    Time m_pausedFor = 0;
    std::optional<Time> m_pausedAt;
};

} // namespace platform::web

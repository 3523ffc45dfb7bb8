/*
 * Converts between page and story time through one total of paused time, which grows only at
 * resume.
 */
#include "platform/web/StoryTime.h"

#include <algorithm>

namespace platform::web {

StoryTime::Time StoryTime::story(Time page) const
{
    return (m_pausedAt ? std::min(page, *m_pausedAt) : page) - m_pausedFor;
}

StoryTime::Time StoryTime::page(Time story) const
{
    return story + m_pausedFor;
}

bool StoryTime::pause(Time page)
{
    if (m_pausedAt)
        return false;
    m_pausedAt = page;
    return true;
}

bool StoryTime::resume(Time page)
{
    if (!m_pausedAt)
        return false;
    // Paused at 50 and resumed at 80 adds 30; a resume before 50 adds 0.
    m_pausedFor += std::max<Time>(0, page - *m_pausedAt);
    m_pausedAt.reset();
    return true;
}

} // namespace platform::web

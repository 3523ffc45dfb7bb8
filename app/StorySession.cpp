/*
 * Lets a form load before its loop exists. PreparedStory creates the form with a HeldTimers as its
 * timer service and draws the first frame; StorySession takes over both objects and the frame,
 * then replays the queued requests into its own loop.
 */
#include "app/StorySession.h"

#include "scene/Renderer.h"

namespace app {

void HeldTimers::handTo(scene::TimerService& loop)
{
    // Set before the replay, so a request made during it goes to the loop instead of growing the
    // vector being iterated.
    m_loop = &loop;
    for (const Request& request : m_requests) {
        if (request.start)
            loop.startTimer(*request.timer);
        else
            loop.stopTimer(*request.timer);
    }
    m_requests.clear();
    m_requests.shrink_to_fit();
}

void HeldTimers::startTimer(scene::TTimer& timer)
{
    if (m_loop)
        m_loop->startTimer(timer);
    else
        m_requests.push_back({&timer, true});
}

void HeldTimers::stopTimer(scene::TTimer& timer)
{
    if (m_loop)
        m_loop->stopTimer(timer);
    else
        m_requests.push_back({&timer, false});
}

PreparedStory::PreparedStory(const scene::FormFactory& createForm, scene::FormServices services)
    : m_timers(std::make_unique<HeldTimers>())
{
    // Must precede createForm, as timers enabled during loading already call the service.
    services.timerService = m_timers.get();
    m_form = createForm(services);
    // The whole client area, as it is before any tick.
    m_frame.resize(m_form->currentClientWidth(), m_form->currentClientHeight(), scene::resolveColor(m_form->Color));
    m_form->invalidateAll();
    scene::redrawMarked(*m_form, m_frame);
}

PreparedStory::PreparedStory(PreparedStory&&) noexcept = default;

PreparedStory::~PreparedStory()
{
    // Elements first, then the timers, which are only held.
    if (m_form)
        m_form->destroyComponents();
}

StorySession::StorySession(Backend& backend, const scene::FormFactory& createForm, scene::FormServices services)
    : StorySession(backend, PreparedStory(createForm, std::move(services)))
{
}

// Moving the pointers leaves the form and its timer service at their addresses, so the form's link
// to the service stays valid. The emptied story's destructor then finds no form to destroy.
StorySession::StorySession(Backend& backend, PreparedStory story)
    : m_backend(backend)
    , m_startedAt(backend.clock().now())
    , m_timers(std::move(story.m_timers))
    , m_loop(backend)
    , m_frame(std::move(story.m_frame))
    , m_form(std::move(story.m_form))
{
    m_timers->handTo(m_loop);
    m_loop.attach(*m_form, m_frame);
}

StorySession::~StorySession()
{
    // Elements first, then the timers, which stop through the loop.
    if (m_form)
        m_form->destroyComponents();
}

} // namespace app

#include "app/StorySession.h"

#include "scene/Renderer.h"

namespace app {

StorySession::StorySession(Backend& backend, const scene::FormFactory& createForm, scene::FormServices services)
    : m_backend(backend)
    , m_startedAt(backend.clock().now())
    , m_loop(backend)
{
    services.timerService = &m_loop;
    m_form = createForm(services);
    m_loop.attach(*m_form, m_frame);
    // The whole client area, as it is before any tick.
    m_form->invalidateAll();
    scene::redrawMarked(*m_form, m_frame);
}

StorySession::~StorySession()
{
    // Elements first, then the timers, which stop through the loop.
    if (m_form)
        m_form->destroyComponents();
}

} // namespace app

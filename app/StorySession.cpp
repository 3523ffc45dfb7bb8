#include "app/StorySession.h"

#include "scene/Renderer.h"

namespace app {

StorySession::StorySession(Backend& backend, scene::TextEngine& text, const scene::FormFactory& createForm,
    int pixelsPerInch, scene::ChangeObserver* observer)
    : m_backend(backend)
    , m_startedAt(backend.clock().now())
    , m_loop(backend)
{
    m_form = createForm({nullptr, &text, &m_loop, observer, pixelsPerInch});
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

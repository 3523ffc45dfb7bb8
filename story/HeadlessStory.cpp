#include "story/HeadlessStory.h"

namespace story {

HeadlessStory::HeadlessStory(scene::TextEngine& text, const HeadlessSetup& setup)
    : m_backend(setup.granularity, setup.pixelsPerInch, setup.events)
    , m_session(m_backend, prechod::createForm1,
          {.resources = setup.resources,
              .textEngine = &text,
              .observer = setup.changes,
              .pixelsPerInch = setup.pixelsPerInch})
{
}

} // namespace story

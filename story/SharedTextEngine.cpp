// Apart from HeadlessStory.cpp, so that a story measured by a text engine of
// its own (the fuzz target's) links no font library.
#include "story/HeadlessStory.h"

#include "text/system/TtfTextEngine.h"

namespace story {

scene::TextEngine& sharedTextEngine()
{
    static text::TtfTextEngine engine;
    return engine;
}

HeadlessStory::HeadlessStory(const HeadlessSetup& setup)
    : HeadlessStory(sharedTextEngine(), setup)
{
}

} // namespace story

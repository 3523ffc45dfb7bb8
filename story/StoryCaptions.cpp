#include "story/StoryCaptions.h"

#include "scene/Components.h"
#include "story/HeadlessStory.h"

namespace story {

namespace {

// Past "Happy End", whose caption is the last text the story shows.
constexpr app::Time kStoryEnd = app::milliseconds(40000);

} // namespace

std::vector<text::BakedLine> storyCaptions(scene::TextEngine& engine, int pixelsPerInch)
{
    text::RecordingTextEngine recording(engine);
    HeadlessStory story(recording, {.pixelsPerInch = pixelsPerInch});
    for (const scene::TControl* element : story.form().elements())
        if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
            recording.render(label->fontKey(), label->Caption());
    story.runUntil(kStoryEnd);
    return recording.lines();
}

} // namespace story

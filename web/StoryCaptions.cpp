#include "web/StoryCaptions.h"

#include "scene/Components.h"
#include "story/HeadlessStory.h"

namespace web {

namespace {

// Past "Happy End", whose caption is the last text the story shows.
constexpr app::Time kStoryEnd = app::milliseconds(40000);

} // namespace

std::vector<text::BakedLine> storyCaptions(scene::TextEngine& engine)
{
    text::RecordingTextEngine recording(engine);
    story::HeadlessStory story(recording, {.pixelsPerInch = 96});
    for (const scene::TControl* element : story.form().elements())
        if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
            recording.render(label->fontKey(), label->Caption());
    story.runUntil(kStoryEnd);
    return recording.lines();
}

} // namespace web

#include "web/StoryCaptions.h"

#include "scene/Components.h"
#include "story/HeadlessStory.h"

namespace web {

namespace {

// Past "Happy End", whose caption is the last text the story shows.
constexpr app::Time kStoryEnd = app::milliseconds(40000);

} // namespace

std::vector<platform::BakedLine> storyCaptions(scene::TextEngine& engine, const std::vector<int>& densities)
{
    platform::RecordingTextEngine recording(engine);
    for (const int pixelsPerInch : densities) {
        story::HeadlessStory story(recording, {.pixelsPerInch = pixelsPerInch});
        for (const scene::TControl* element : story.form().elements())
            if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
                recording.render(label->fontKey(), label->Caption());
        story.runUntil(kStoryEnd);
    }
    return recording.lines();
}

} // namespace web

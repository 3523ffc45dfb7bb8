#include "web/StoryCaptions.h"

#include "app/StorySession.h"
#include "platform/headless/HeadlessBackend.h"
#include "prechod/TForm1.h"
#include "scene/Components.h"

namespace web {

namespace {

// Past "Happy End", whose caption is the last text the story shows.
constexpr app::Time kStoryEnd = app::milliseconds(40000);

} // namespace

std::vector<platform::BakedLine> storyCaptions(scene::TextEngine& engine)
{
    platform::RecordingTextEngine recording(engine);
    platform::HeadlessBackend backend(0, 96);
    app::StorySession story(backend, recording, prechod::createForm1, 96);
    for (const scene::TControl* element : story.form().elements())
        if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
            recording.render(label->fontSpec(), label->Caption());
    story.loop().run(story.origin() + kStoryEnd);
    return recording.lines();
}

} // namespace web

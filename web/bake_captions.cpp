// Bakes the captions of the story for the web page, with the desktop's own
// text engine at 96 pixels per inch:
//   prechod-bake-captions OUT
// It plays the whole story headless and keeps every line of text the scene
// measures or draws, and every label's caption, as the page will ask for them.
#include "app/StorySession.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/web/BakedText.h"
#include "prechod/TForm1.h"
#include "scene/Components.h"
#include "text/TtfTextEngine.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

namespace {

// Past "Happy End", whose caption is the last text the story shows.
constexpr app::Time kStoryEnd = app::milliseconds(40000);

std::vector<platform::BakedLine> bakeStory()
{
    text::TtfTextEngine desktop;
    platform::RecordingTextEngine recording(desktop);
    platform::HeadlessBackend backend(0, 96);
    app::StorySession story(backend, recording, prechod::createForm1, 96);
    // The program renders every caption before its window is shown.
    for (const scene::TControl* element : story.form().elements())
        if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
            recording.render(label->fontSpec(), label->Caption());
    story.loop().run(story.origin() + kStoryEnd);
    return recording.lines();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: prechod-bake-captions OUT\n";
        return 2;
    }
    try {
        const std::vector<std::uint8_t> bytes = platform::writeBakedText(bakeStory());
        const std::string temporary = std::string(argv[1]) + ".tmp";
        std::ofstream out(temporary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
            std::remove(temporary.c_str());
            std::cerr << "prechod-bake-captions: cannot write " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "prechod-bake-captions: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

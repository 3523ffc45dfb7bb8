#include "program/Prechod.h"

#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "program/Icons.h"
#include "base/Error.h"
#include "text/baked/BakedText.h"

#include <string>
#include <utility>

namespace program {

std::unique_ptr<scene::TextEngine> textEngineFor(int pixelsPerInch, const scene::Resources& captions,
    const std::function<std::unique_ptr<scene::TextEngine>(int pixelsPerInch)>& liveTextEngine)
{
    if (const auto bytes = captions.find("CAPTIONS" + std::to_string(pixelsPerInch)))
        return std::make_unique<text::BakedTextEngine>(*bytes);
    if (liveTextEngine)
        return liveTextEngine(pixelsPerInch);
    throw base::Error(base::ErrorKind::Font, "No captions were baked at " + std::to_string(pixelsPerInch) + " dpi");
}

app::Program prechodProgram(app::Program system)
{
    static const prechod::EmbeddedResources resources;
    static const prechod::EmbeddedResources captions(prechod::captionResources());
    app::Program program = std::move(system);
    program.makeTextEngine = [live = std::move(program.makeTextEngine)](int pixelsPerInch) {
        return textEngineFor(pixelsPerInch, captions, live);
    };
    program.createForm = prechod::createForm1;
    program.loadIcons = [echo = program.echo](std::optional<int> nearest) {
        return resourceIcons(resources, "THEMEICONS", "MAINICON", nearest, echo);
    };
    return program;
}

} // namespace program

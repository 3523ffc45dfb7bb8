#include "program/Prechod.h"

#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "program/Icons.h"
#include "base/Error.h"
#include "text/BakedText.h"

#include <string>
#include <utility>

namespace program {

std::unique_ptr<scene::TextEngine> textEngineFor(int pixelsPerInch, const scene::Resources& captions,
    const std::function<std::unique_ptr<scene::TextEngine>()>& liveTextEngine)
{
    if (const auto bytes = captions.find("CAPTIONS" + std::to_string(pixelsPerInch)))
        return std::make_unique<text::BakedTextEngine>(*bytes);
    if (liveTextEngine)
        return liveTextEngine();
    throw base::Error(base::ErrorKind::Font, "No captions were baked at " + std::to_string(pixelsPerInch) + " dpi");
}

app::Program prechodProgram(System system)
{
    static const prechod::EmbeddedResources resources;
    static const prechod::EmbeddedResources captions(prechod::captionResources());
    return {
        .openBackend = std::move(system.openBackend),
        .makeTextEngine =
            [live = std::move(system.liveTextEngine)](int pixelsPerInch) {
                return textEngineFor(pixelsPerInch, captions, live);
            },
        .createForm = prechod::createForm1,
        .loadIcons =
            [echo = system.echo](std::optional<int> nearest) {
                return resourceIcons(resources, "THEMEICONS", "MAINICON", nearest, echo);
            },
        .executablePath = std::move(system.executablePath),
        .moduleOffset = std::move(system.moduleOffset),
        .pixelsPerInchAhead = std::move(system.pixelsPerInchAhead),
        .lowerCase = std::move(system.lowerCase),
        .echo = std::move(system.echo),
    };
}

} // namespace program

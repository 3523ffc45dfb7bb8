// libFuzzer target: any bytes as the scene description of Form1, with the
// embedded pictures beside it. Loading must either give a complete form or
// fail with base::Error. A form that loads is then played as the headless
// story, through the program's own story session and loop on a virtual
// clock: drawn whole once, then every tick due in the first 40 virtual
// seconds, each redrawn. Text is measured by fixed numbers, so no font or
// display is needed.
#include "FuzzResources.h"
#include "scene/Error.h"
#include "story/HeadlessStory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class FixedTextEngine final : public scene::TextEngine {
public:
    scene::TextMetrics measure(const scene::FontKey& font, const std::string& utf8) override
    {
        return fuzzing::fixedMetrics(font, utf8);
    }
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey& font, const std::string& utf8) override
    {
        const scene::TextMetrics m = measure(font, utf8);
        // A striped mask of the measured size, held to a few MB.
        auto mask = std::make_shared<scene::TextMask>();
        mask->width = std::min(m.width, 4096);
        mask->height = std::min(m.lineHeight, 1024);
        mask->bits.resize(static_cast<std::size_t>(mask->width) * static_cast<std::size_t>(mask->height));
        // Every third byte set, a step at a time: a test per byte was a
        // tenth of a caption's redraw.
        for (std::size_t i = 0; i < mask->bits.size(); i += 3)
            mask->bits[i] = 255;
        return mask;
    }
};

// Forty virtual seconds: past the first ticks of every timer that starts at
// load time and of the handlers they enable. Played a step at a time, and
// stopped after a few thousand ticks, so that timers of 1 ms stay quick.
constexpr std::int64_t kPlayMilliseconds = 40'000;
constexpr std::int64_t kStepMilliseconds = 100;
constexpr int kMaxTicks = 5'000;

class TickCounter final : public app::LoopObserver {
public:
    void tickBegins(const app::Tick&) override { ++ticks; }
    int ticks = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FixedTextEngine text;
    fuzzing::FuzzResources resources({data, size});
    std::unique_ptr<story::HeadlessStory> play;
    try {
        // Loads and draws the whole client area once, as the program does.
        play = std::make_unique<story::HeadlessStory>(text, story::HeadlessSetup{.resources = &resources});
    } catch (const base::Error&) {
        return 0;
    }
    // Loaded means complete: every handler may rely on every field.
    if (!play->form().unboundFields().empty())
        __builtin_trap();
    // The program's own loop: every tick in due order, each followed by its
    // redraw; a handler's or a redraw's error goes to a (collected) box.
    TickCounter counter;
    play->loop().addObserver(counter);
    for (std::int64_t t = 0; t <= kPlayMilliseconds && counter.ticks < kMaxTicks; t += kStepMilliseconds)
        play->runUntil(app::milliseconds(t));
    play->loop().removeObserver(counter);
    return 0;
}

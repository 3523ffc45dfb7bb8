// The program's text engine, chosen once at start-up by the screen's
// density: the captions baked for it, or the live engine where none were.
#include "prechod/Resources.h"
#include "program/Prechod.h"
#include "scene/Error.h"
#include "story/HeadlessStory.h"
#include "text/baked/BakedText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Checks how program::textEngineFor picks an engine, using caption resources built in memory and a
// factory that counts its calls. A table of densities and resource names says whether a
// BakedTextEngine, the factory's engine or a font error must come back. The last test takes the
// embedded captions instead and compares whole story frames drawn through them with those of the
// shared live engine.
class NamedResources final : public scene::Resources {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override
    {
        // The map's default comparison takes no string_view, so the name is copied into a string
        // for the lookup.
        const auto it = files.find(std::string(name));
        if (it == files.end())
            return std::nullopt;
        // The span views the vector inside the map, so it holds only while that entry is neither
        // changed nor erased; the test fills files before it passes the object on.
        return std::span<const std::uint8_t>(it->second);
    }
};

class LiveText final : public scene::TextEngine {
public:
    scene::TextMetrics measure(const scene::FontKey&, const std::string&) override { return {1, 1}; }
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey&, const std::string&) override
    {
        return std::make_shared<scene::TextMask>();
    }
};

// The line names no density: the same bytes go under CAPTIONS96 and CAPTIONS144, so only the
// resource's name tells the two apart.
std::vector<std::uint8_t> oneBakedLine()
{
    const text::BakedLine line{{"F", 12, false, false, false}, "A", scene::TextMetrics{5, 9}, nullptr};
    return text::writeBakedText(std::span(&line, 1));
}

TEST(TextChoice, TheBakedCaptionsWhereTheDensityWasBakedTheLiveEngineElsewhere)
{
    enum class Expect { Baked, Live, FontError };
    const struct {
        const char* what;
        std::vector<std::string> baked; // resource names present
        int pixelsPerInch;
        bool hasLive;
        Expect expect;
    } cases[] = {
        {"baked at the screen's density", {"CAPTIONS96"}, 96, true, Expect::Baked},
        {"baked at another density", {"CAPTIONS96"}, 120, true, Expect::Live},
        {"one of several baked", {"CAPTIONS96", "CAPTIONS144"}, 144, true, Expect::Baked},
        {"nothing baked", {}, 96, true, Expect::Live},
        {"not baked and no live engine", {"CAPTIONS96"}, 120, false, Expect::FontError},
        {"baked and no live engine", {"CAPTIONS96"}, 96, false, Expect::Baked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NamedResources captions;
        for (const std::string& name : c.baked)
            captions.files[name] = oneBakedLine();
        int liveMade = 0;
        int liveDensity = 0;
        // Stays an empty std::function when the case has no live engine.
        std::function<std::unique_ptr<scene::TextEngine>(int)> live;
        if (c.hasLive)
            live = [&liveMade, &liveDensity](int pixelsPerInch) {
                ++liveMade;
                liveDensity = pixelsPerInch;
                return std::make_unique<LiveText>();
            };
        if (c.expect == Expect::FontError) {
            try {
                program::textEngineFor(c.pixelsPerInch, captions, live);
                ADD_FAILURE() << "no error";
            } catch (const base::Error& e) {
                EXPECT_EQ(e.kind(), base::ErrorKind::Font);
            }
            continue;
        }
        const std::unique_ptr<scene::TextEngine> engine = program::textEngineFor(c.pixelsPerInch, captions, live);
        ASSERT_TRUE(engine);
        EXPECT_EQ(dynamic_cast<text::BakedTextEngine*>(engine.get()) != nullptr, c.expect == Expect::Baked);
        // The factory must run exactly once when its engine is wanted and not at all when captions
        // serve, so making a live engine and throwing it away also fails.
        EXPECT_EQ(liveMade, c.expect == Expect::Live ? 1 : 0);
        if (c.expect == Expect::Live) {
            EXPECT_EQ(liveDensity, c.pixelsPerInch) << "the live engine is made for the screen's density";
        }
    }
}

// What the program carries: the captions at 96 dpi, which draw the first
// picture and "Happy End" as the live engine does.
TEST(TextChoice, TheEmbeddedCaptionsDrawAsTheLiveEngine)
{
    const prechod::EmbeddedResources captions(prechod::captionResources());
    // No factory is given: were the 96 dpi captions missing, this would throw a font error rather
    // than compare the live engine with itself.
    const auto engine = program::textEngineFor(96, captions, {});
    // One story at a time, as in the program: two alive side by side do not
    // play alike.
    const auto frameAt = [](scene::TextEngine& text, std::int64_t ms) {
        story::HeadlessStory story(text);
        story.runUntil(app::milliseconds(ms));
        EXPECT_TRUE(story.backend().errors().empty()) << story.backend().errors().front();
        // The lambda returns by value, so the picture outlives the story, which ends here before
        // the next one starts.
        return story.frame();
    };
    for (std::int64_t ms : {0, 34000}) {
        SCOPED_TRACE(ms);
        EXPECT_TRUE(frameAt(*engine, ms) == frameAt(story::sharedTextEngine(), ms));
    }
}

} // namespace

// The captions baked by the desktop's text engine (the web page's text, and
// the desktop's own at the densities baked), read back and drawn, against the
// desktop's text engine itself.
#include "scene/Error.h"
#include "story/HeadlessStory.h"
#include "story/StoryCaptions.h"
#include "text/baked/BakedText.h"
#include "text/system/TtfTextEngine.h"

#include <gtest/gtest.h>

namespace {

scene::TextEngine& desktopText()
{
    return story::sharedTextEngine();
}

const std::vector<std::uint8_t>& bakedBytes()
{
    static const std::vector<std::uint8_t> bytes = text::writeBakedText(story::storyCaptions(desktopText()));
    return bytes;
}

scene::FrameBuffer frameAt(scene::TextEngine& text, std::int64_t ms, int pixelsPerInch = 96)
{
    story::HeadlessStory story(text, {.pixelsPerInch = pixelsPerInch});
    story.runUntil(app::milliseconds(ms));
    EXPECT_TRUE(story.backend().errors().empty()) << story.backend().errors().front();
    return story.frame();
}

TEST(BakedText, EveryLineReadsBackAsTheDesktopDrewIt)
{
    const std::vector<text::BakedLine> lines = text::readBakedText(bakedBytes());
    ASSERT_FALSE(lines.empty());
    for (const text::BakedLine& line : lines) {
        SCOPED_TRACE(line.text);
        ASSERT_TRUE(line.metrics || line.mask);
        if (line.metrics) {
            const scene::TextMetrics desktop = desktopText().measure(line.font, line.text);
            EXPECT_EQ(line.metrics->width, desktop.width);
            EXPECT_EQ(line.metrics->lineHeight, desktop.lineHeight);
        }
        if (line.mask) {
            const auto desktop = desktopText().render(line.font, line.text);
            EXPECT_EQ(line.mask->width, desktop->width);
            EXPECT_EQ(line.mask->height, desktop->height);
            EXPECT_EQ(line.mask->bits, desktop->bits);
        }
    }
}

// The story on the baked text draws what it draws on the desktop's, so the
// bake missed no line the story asks for.
TEST(BakedText, TheStoryDrawsTheSameFrames)
{
    text::BakedTextEngine baked(bakedBytes());
    for (std::int64_t ms : {0, 10000, 15000, 22800, 29700, 31000, 34000, 40000}) {
        SCOPED_TRACE(ms);
        EXPECT_TRUE(frameAt(baked, ms) == frameAt(desktopText(), ms));
    }
}

// Baked at another density, each by an engine of its own as the program
// makes one at start-up, the captions draw what the live engine draws there;
// and a file baked at one density does not serve another.
TEST(BakedText, EachDensityBakedDrawsTheSameFramesAndOnlyThere)
{
    for (int dpi : {120, 144, 192}) {
        SCOPED_TRACE(dpi);
        text::TtfTextEngine baker;
        text::BakedTextEngine baked(text::writeBakedText(story::storyCaptions(baker, dpi)));
        text::TtfTextEngine live;
        for (std::int64_t ms : {0, 22800, 34000})
            EXPECT_TRUE(frameAt(baked, ms, dpi) == frameAt(live, ms, dpi)) << ms;
        EXPECT_THROW(frameAt(baked, 0, 96), base::Error);
    }
}

TEST(BakedText, ALineThatWasNotBakedIsAFontError)
{
    text::BakedTextEngine baked(bakedBytes());
    const scene::FontKey font{"MS Sans Serif", 11, false, false, false};
    const struct {
        const char* text;
        bool render;
    } cases[] = {{"Never said", false}, {"Never said", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            if (c.render)
                baked.render(font, c.text);
            else
                baked.measure(font, c.text);
            ADD_FAILURE() << "no error";
        } catch (const base::Error& e) {
            EXPECT_EQ(e.kind(), base::ErrorKind::Font);
            EXPECT_NE(std::string(e.what()).find("No glyphs were baked"), std::string::npos) << e.what();
        }
    }
}

std::vector<std::uint8_t> withU32At(std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

TEST(BakedText, DamagedBytesAreAnErrorNeverARead)
{
    // One line: "Ab" in "F" at 12 px, measured and rendered as a 3 x 2 mask.
    auto mask = std::make_shared<scene::TextMask>(scene::TextMask{3, 2, {1, 0, 1, 0, 1, 0}});
    const text::BakedLine line{{"F", 12, true, false, true}, "Ab", scene::TextMetrics{7, 9}, mask};
    const std::vector<std::uint8_t> good = text::writeBakedText(std::span(&line, 1));
    // magic 15, count 4, name 4+1, height 4, flags 1, text 4+2, metrics 8, mask 8 + 1 packed byte
    static_assert(15 + 4 + 5 + 4 + 1 + 6 + 8 + 9 == 52);
    ASSERT_EQ(good.size(), 52u);
    const auto back = text::readBakedText(good);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].font, line.font);
    EXPECT_EQ(back[0].text, "Ab");
    EXPECT_EQ(back[0].metrics->width, 7);
    EXPECT_EQ(back[0].mask->bits, mask->bits);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> damaged = {
        {"another magic", [&] { auto b = good; b[0] = 'X'; return b; }()},
        {"a count beyond the bytes", withU32At(good, 15, 1'000'000)},
        {"a name longer than the bytes", withU32At(good, 19, 0xFFFFFFFF)},
        {"a font height out of range", withU32At(good, 24, 5000)},
        {"a text longer than the bytes", withU32At(good, 29, 1000)},
        {"a mask too wide", withU32At(good, 43, 0x7FFFFFFF)},
        {"a mask larger than the bytes", withU32At(good, 47, 400)},
        {"bytes after the last line", [&] { auto b = good; b.push_back(0); return b; }()},
    };
    for (std::size_t n = 0; n < good.size(); ++n)
        damaged.push_back({"cut to " + std::to_string(n) + " bytes", {good.begin(), good.begin() + n}});
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        EXPECT_THROW(text::readBakedText(bytes), base::Error);
    }
}

} // namespace

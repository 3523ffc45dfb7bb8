// The engine that draws from faces the program carries (the Windows
// program's, built here for Linux) against the desktop's, given the very
// faces fontconfig finds: the same lines, metrics and masks, byte for byte,
// at densities on and off Windows' 25 % steps. Under wine,
// windows_test_captions checks the Windows build at every density.
#include "base/Error.h"
#include "story/StoryCaptions.h"
#include "text/baked/BakedText.h"
#include "text/carried/FaceTextEngine.h"
#include "text/system/TtfTextEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {

std::vector<std::uint8_t> faceBytes(bool bold, bool italic)
{
    // The letters of the captions decide the face, as they do for the desktop.
    const std::set<char32_t> letters{U'a', U'á', U'Á', U'č', U'Č', U'ě', U'š', U'ů'};
    const text::FaceChoice face = text::findFace("MS Sans Serif", bold, italic, letters);
    EXPECT_FALSE(face.synthesizeBold || face.synthesizeItalic) << face.path << " stands in for a missing face";
    std::ifstream in(face.path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FaceTextEngine, DrawsTheDesktopsCaptionsFromTheSameFaces)
{
    const auto regular = faceBytes(false, false);
    const auto bold = faceBytes(true, false);
    const auto italic = faceBytes(false, true);
    ASSERT_FALSE(regular.empty() || bold.empty() || italic.empty());
    for (const int dpi : {96, 106, 120, 139, 211, 300, 480}) {
        text::TtfTextEngine desktop;
        text::FaceTextEngine carried({.regular = regular, .bold = bold, .italic = italic});
        const auto expected = story::storyCaptions(desktop, dpi);
        const auto actual = story::storyCaptions(carried, dpi);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(text::writeBakedText(actual), text::writeBakedText(expected)) << "at " << dpi << " dpi";
    }
}

// An empty line, which SDL_ttf would refuse to render ("Text has zero
// width"), is an empty mask of the font's line height in both engines.
TEST(FaceTextEngine, DrawsAnEmptyLineAsTheDesktopsEngineDoes)
{
    const auto regular = faceBytes(false, false);
    const auto bold = faceBytes(true, false);
    const auto italic = faceBytes(false, true);
    text::TtfTextEngine desktop;
    text::FaceTextEngine carried({.regular = regular, .bold = bold, .italic = italic});
    const scene::FontKey font{"MS Sans Serif", 11};
    const int lineHeight = desktop.measure(font, "Happy End").lineHeight;
    for (scene::TextEngine* engine : {static_cast<scene::TextEngine*>(&desktop), static_cast<scene::TextEngine*>(&carried)}) {
        const scene::TextMetrics metrics = engine->measure(font, "");
        EXPECT_EQ(metrics.width, 0);
        EXPECT_EQ(metrics.lineHeight, lineHeight);
        const auto mask = engine->render(font, "");
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->width, 0);
        EXPECT_EQ(mask->height, 0);
        EXPECT_TRUE(mask->bits.empty());
    }
}

TEST(FaceTextEngine, BadFaceBytesAreAFontError)
{
    const std::vector<std::uint8_t> notAFace{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    text::FaceTextEngine engine({.regular = notAFace, .bold = notAFace, .italic = notAFace});
    EXPECT_THROW(engine.measure({"MS Sans Serif", 11}, "Happy End"), base::Error);
}

} // namespace

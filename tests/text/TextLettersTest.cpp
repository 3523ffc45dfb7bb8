// The text engine's faces have every letter of the text they are for: the
// letters come from the texts, not from a list of the engine's own. Each
// face found is read back through FreeType as the oracle.
#include "scene/Error.h"
#include "text/system/TtfTextEngine.h"

#include <fontconfig/fontconfig.h>
// After fontconfig.h, which it needs.
#include <fontconfig/fcfreetype.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::set<char32_t> letters(std::u32string_view text)
{
    return {text.begin(), text.end()};
}

// Whether the font file itself (not fontconfig's view of the match) has
// every letter.
bool fileHasLetters(const text::FaceChoice& face, const std::set<char32_t>& wanted)
{
    int count = 0;
    FcBlanks* blanks = nullptr;
    FcCharSet* charset = nullptr;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(face.path.c_str()), face.index, blanks, &count);
    if (!pattern)
        return false;
    bool all = FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) == FcResultMatch && charset;
    for (char32_t c : wanted)
        all = all && FcCharSetHasChar(charset, c);
    FcPatternDestroy(pattern);
    return all;
}

// A letter of the last private-use plane: no font stands for it.
constexpr char32_t kNoFaceHasIt = 0x10FFFD;

TEST(TextLetters, TheFaceFoundHasEveryLetterOfTheText)
{
    struct Case {
        std::u32string text;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {U"0", false, false},
        {U"Necháš toho!", false, true},
        {U"Počkej, něco tě zajede!", false, true},
        {U"Tůdle nůdle dědo!", false, true},
        {U"CHACHÁ", true, false},
        {U"Happy End", false, false},
    };
    for (const Case& c : cases) {
        const text::FaceChoice face = text::findFace("MS Sans Serif", c.bold, c.italic, letters(c.text));
        EXPECT_FALSE(face.path.empty());
        EXPECT_TRUE(fileHasLetters(face, letters(c.text))) << face.path << " lacks a letter";
    }
}

TEST(TextLetters, ALetterNoFaceHasIsAFontErrorNamingTheFont)
{
    try {
        text::findFace("MS Sans Serif", false, false, {U'a', kNoFaceHasIt});
        FAIL() << "a face was found";
    } catch (const base::Error& e) {
        EXPECT_EQ(e.kind(), base::ErrorKind::Font);
        EXPECT_NE(std::string(e.what()).find("\"MS Sans Serif\""), std::string::npos) << e.what();
    }
}

TEST(TextLetters, ACaptionToldLaterMakesTheEngineChooseAgain)
{
    // A face chosen for "0" alone serves; once a caption with a letter no
    // face has is announced, the next measurement must find a face for it
    // too, and cannot.
    text::TtfTextEngine engine;
    const scene::FontKey font{"MS Sans Serif", 11};
    EXPECT_GT(engine.measure(font, "0").lineHeight, 0);
    engine.willDraw(font, "x\xF4\x8F\xBF\xBD"); // "x" and U+10FFFD in UTF-8
    EXPECT_THROW(engine.measure(font, "0"), base::Error);
    // Another name keeps its own letters.
    EXPECT_GT(engine.measure({"Arial", 11}, "0").lineHeight, 0);
}

} // namespace

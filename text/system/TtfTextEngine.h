#pragma once

#include "scene/TextEngine.h"
#include "text/ttf/TtfLibrary.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace text {

// The face that stands for a stored font name, found through fontconfig:
// the system's substitute for the name that has every letter asked for,
// with the family's own bold and italic faces.
struct FaceChoice {
    std::string path;
    int index = 0;
    std::string family;
    bool synthesizeBold = false;   // the family has no bold face of its own
    bool synthesizeItalic = false; // nor an italic one
};

// Finds the face for `name` in the given style that has all of `letters`
// (Unicode code points); throws base::Error (kind Font) when no installed face has them.
FaceChoice findFace(const std::string& name, bool bold, bool italic, const std::set<char32_t>& letters);

// Measures and renders lines of text with SDL2_ttf. Glyphs are drawn without
// smoothing: the scene is a 16-colour picture, and its text stays so too.
//
// The face for a font name must have every letter of the text drawn in it:
// the engine gathers the letters of every text it is given for a name (the
// captions announced by willDraw() first), and a text with a letter not yet
// gathered makes it choose that name's faces again.
class TtfTextEngine final : public scene::TextEngine {
public:
    TtfTextEngine() = default;
    TtfTextEngine(const TtfTextEngine&) = delete;
    TtfTextEngine& operator=(const TtfTextEngine&) = delete;

    void willDraw(const scene::FontKey& font, const std::string& utf8) override;
    scene::TextMetrics measure(const scene::FontKey& font, const std::string& utf8) override;
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey& font, const std::string& utf8) override;

private:
    // Adds the text's letters to those gathered for the font's name; when
    // that adds any, the faces chosen for the name are chosen again.
    void gatherLetters(const scene::FontKey& font, const std::string& utf8);
    TTF_Font* open(const scene::FontKey& font);

    // An opened font: name, em size in pixels, bold, italic, underline.
    using SizedFont = std::tuple<std::string, int, bool, bool, bool>;
    static SizedFont sizedFont(const scene::FontKey& font);
    TtfLibrary m_library; // first: it quits after the fonts are closed
    std::map<std::string, std::set<char32_t>> m_letters; // by font name
    std::map<SizedFont, OpenFont> m_fonts;
    std::map<std::tuple<std::string, bool, bool>, FaceChoice> m_faces;
    std::map<std::pair<SizedFont, std::string>, std::shared_ptr<const scene::TextMask>> m_masks;
};

} // namespace text

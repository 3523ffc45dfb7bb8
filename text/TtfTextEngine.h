#pragma once

#include "scene/TextEngine.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace text {

// The face that stands for a stored font name, found through fontconfig:
// the system's substitute for the name that has every letter the captions
// need, with the family's own bold and italic faces.
struct FaceChoice {
    std::string path;
    int index = 0;
    std::string family;
    bool synthesizeBold = false;   // the family has no bold face of its own
    bool synthesizeItalic = false; // nor an italic one
};

// Finds the face for `name` in the given style; throws scene::Error when no
// installed face has the letters.
FaceChoice findFace(const std::string& name, bool bold, bool italic);

// Measures and renders lines of text with SDL2_ttf. Glyphs are drawn without
// smoothing: the scene is a 16-colour picture, and its text stays so too.
class TtfTextEngine final : public scene::TextEngine {
public:
    TtfTextEngine();
    ~TtfTextEngine() override;
    TtfTextEngine(const TtfTextEngine&) = delete;
    TtfTextEngine& operator=(const TtfTextEngine&) = delete;

    scene::TextMetrics measure(const scene::FontSpec& font, const std::string& utf8) override;
    std::shared_ptr<const scene::TextMask> render(const scene::FontSpec& font, const std::string& utf8) override;

private:
    TTF_Font* open(const scene::FontSpec& font);

    using FontKey = std::tuple<std::string, int, bool, bool, bool>;
    static FontKey fontKey(const scene::FontSpec& font);
    std::map<FontKey, TTF_Font*> m_fonts;
    std::map<std::tuple<std::string, bool, bool>, FaceChoice> m_faces;
    std::map<std::pair<FontKey, std::string>, std::shared_ptr<const scene::TextMask>> m_masks;
};

} // namespace text

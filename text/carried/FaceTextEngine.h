#pragma once

#include "scene/TextEngine.h"
#include "text/ttf/TtfLibrary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>

namespace text {

// The faces a program carries: the bytes of a TrueType file each.
struct Faces {
    std::span<const std::uint8_t> regular;
    std::span<const std::uint8_t> bold;
    std::span<const std::uint8_t> italic;
};

// Measures and renders lines of text with SDL_ttf, as TtfTextEngine does,
// from faces the program carries instead of the system's: the same faces
// through the same engine draw the same glyphs, pixel for pixel, on a
// system without fontconfig (the Windows program). Every font name stands
// for the one family; a bold italic is the bold face slanted, as SDL_ttf
// does for a family without that face.
class FaceTextEngine final : public scene::TextEngine {
public:
    explicit FaceTextEngine(Faces faces);
    FaceTextEngine(const FaceTextEngine&) = delete;
    FaceTextEngine& operator=(const FaceTextEngine&) = delete;

    scene::TextMetrics measure(const scene::FontKey& font, const std::string& utf8) override;
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey& font, const std::string& utf8) override;

private:
    TTF_Font* open(const scene::FontKey& font);

    // An opened font: em size in pixels, bold, italic, underline.
    using SizedFont = std::tuple<int, bool, bool, bool>;
    static SizedFont sizedFont(const scene::FontKey& font);
    TtfLibrary m_library; // first: it quits after the fonts are closed
    Faces m_faces;
    std::map<SizedFont, OpenFont> m_fonts;
    std::map<std::pair<SizedFont, std::string>, std::shared_ptr<const scene::TextMask>> m_masks;
};

} // namespace text

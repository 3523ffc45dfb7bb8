#pragma once

#include "scene/TextEngine.h"

#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

// A line of text in a font SDL_ttf has opened, as both engines over SDL_ttf
// measure and draw it, whichever faces they opened the font from.
namespace text {

// What SDL_ttf is to add to a face: emboldening or a slant where the face
// itself is neither bold nor italic, an underline.
struct LineStyle {
    bool embolden = false;
    bool slant = false;
    bool underline = false;
};

// Readies a font just opened for lines: glyphs hinted for one bit a pixel,
// in the style given.
void setLineStyle(TTF_Font* font, LineStyle style);

// The line's width and its height: the ascent plus the descent, with no
// extra gap. Throws base::Error (kind Font) when SDL_ttf cannot measure it.
scene::TextMetrics measureLine(TTF_Font* font, const scene::FontKey& key, const std::string& utf8);

// The line's glyphs without smoothing (the scene is a 16-colour picture,
// and its text stays so too): one byte a pixel, 1 where a glyph covers it;
// an empty mask for an empty line. Throws base::Error (kind Font) when
// SDL_ttf cannot render it.
std::shared_ptr<const scene::TextMask> renderLine(TTF_Font* font, const scene::FontKey& key, const std::string& utf8);

} // namespace text

#include "text/ttf/TtfLine.h"

#include "base/Error.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>

namespace text {

namespace {

// What could not be done with the line, and SDL_ttf's reason, which it
// sometimes leaves empty (a line too large for a surface, say): then the
// line's size and the font's say enough.
std::string lineFailure(const char* what, const scene::FontKey& key, const std::string& utf8)
{
    const char* reason = TTF_GetError();
    if (reason && *reason)
        return std::string(what) + ": " + reason;
    return std::string(what) + " of " + std::to_string(utf8.size()) + " bytes at " + std::to_string(key.pixelHeight)
        + " px";
}

} // namespace

void setLineStyle(TTF_Font* font, LineStyle style)
{
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    int styles = TTF_STYLE_NORMAL;
    if (style.embolden)
        styles |= TTF_STYLE_BOLD;
    if (style.slant)
        styles |= TTF_STYLE_ITALIC;
    if (style.underline)
        styles |= TTF_STYLE_UNDERLINE;
    TTF_SetFontStyle(font, styles);
}

scene::TextMetrics measureLine(TTF_Font* font, const scene::FontKey& key, const std::string& utf8)
{
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0)
        throw base::Error(base::ErrorKind::Font, lineFailure("Cannot measure text", key, utf8));
    return {w, TTF_FontAscent(font) - TTF_FontDescent(font)};
}

std::shared_ptr<const scene::TextMask> renderLine(TTF_Font* font, const scene::FontKey& key, const std::string& utf8)
{
    auto mask = std::make_shared<scene::TextMask>();
    if (utf8.empty())
        return mask;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Solid(font, utf8.c_str(), white);
    if (!surface)
        throw base::Error(base::ErrorKind::Font, lineFailure("Cannot render text", key, utf8));
    mask->width = surface->w;
    mask->height = surface->h;
    mask->bits.assign(static_cast<std::size_t>(surface->w) * surface->h, 0);
    // An 8-bit surface of palette indices: index 0 is the background.
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            mask->bits[static_cast<std::size_t>(y) * surface->w + x] = row[x] != 0;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return mask;
}

} // namespace text

/*
 * Measures and renders lines through SDL_ttf from three faces held in memory. Both calls go
 * through open, which creates a font on first use and keeps it by size and style; render also
 * keeps each finished mask, so a repeated line is drawn once. The font's name takes no part in
 * either key.
 */
#include "text/carried/FaceTextEngine.h"

#include "base/Error.h"
#include "text/ttf/TtfLine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace text {

FaceTextEngine::FaceTextEngine(Faces faces)
    : m_faces(faces)
{
}

FaceTextEngine::SizedFont FaceTextEngine::sizedFont(const scene::FontKey& fontKey)
{
    // Heights below 1 become 1, so 0 and -5 share one font.
    return {std::max(fontKey.pixelHeight, 1), fontKey.bold, fontKey.italic, fontKey.underline};
}

TTF_Font* FaceTextEngine::open(const scene::FontKey& fontKey)
{
    const SizedFont key = sizedFont(fontKey);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second.get();
    const std::span<const std::uint8_t> face = fontKey.bold ? m_faces.bold : fontKey.italic ? m_faces.italic : m_faces.regular;
    // The stream reads the face in place, so its bytes must outlive the engine's fonts. The first
    // 1 passed below hands the stream to SDL_ttf, which closes it even when opening fails.
    SDL_RWops* bytes = SDL_RWFromConstMem(face.data(), static_cast<int>(face.size()));
    // At 72 dots per inch a point is a pixel: the em size is the character height.
    OpenFont font(bytes ? TTF_OpenFontIndexRW(bytes, 1, std::get<0>(key), 0) : nullptr);
    if (!font)
        throw base::Error(base::ErrorKind::Font, std::string("Cannot open the program's font: ") + TTF_GetError());
    // The bold face stands for bold italic too, slanted.
    setLineStyle(font.get(), {.slant = fontKey.bold && fontKey.italic, .underline = fontKey.underline});
    return m_fonts.emplace(key, std::move(font)).first->second.get();
}

scene::TextMetrics FaceTextEngine::measure(const scene::FontKey& fontKey, const std::string& utf8)
{
    return measureLine(open(fontKey), fontKey, utf8);
}

std::shared_ptr<const scene::TextMask> FaceTextEngine::render(const scene::FontKey& fontKey, const std::string& utf8)
{
    TTF_Font* font = open(fontKey);
    auto key = std::make_pair(sizedFont(fontKey), utf8);
    if (auto it = m_masks.find(key); it != m_masks.end())
        return it->second;
    return m_masks.emplace(key, renderLine(font, fontKey, utf8)).first->second;
}

} // namespace text

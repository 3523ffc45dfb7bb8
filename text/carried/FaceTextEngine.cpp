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
    if (TTF_Init() != 0)
        throw base::Error(base::ErrorKind::Font, std::string("Cannot start the font renderer: ") + TTF_GetError());
}

FaceTextEngine::~FaceTextEngine()
{
    m_masks.clear();
    for (auto& [key, font] : m_fonts)
        TTF_CloseFont(font);
    TTF_Quit();
}

FaceTextEngine::SizedFont FaceTextEngine::sizedFont(const scene::FontKey& fontKey)
{
    return {std::max(fontKey.pixelHeight, 1), fontKey.bold, fontKey.italic, fontKey.underline};
}

TTF_Font* FaceTextEngine::open(const scene::FontKey& fontKey)
{
    const SizedFont key = sizedFont(fontKey);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    const std::span<const std::uint8_t> face = fontKey.bold ? m_faces.bold : fontKey.italic ? m_faces.italic : m_faces.regular;
    SDL_RWops* bytes = SDL_RWFromConstMem(face.data(), static_cast<int>(face.size()));
    // At 72 dots per inch a point is a pixel: the em size is the character height.
    TTF_Font* font = bytes ? TTF_OpenFontIndexRW(bytes, 1, std::get<0>(key), 0) : nullptr;
    if (!font)
        throw base::Error(base::ErrorKind::Font, std::string("Cannot open the program's font: ") + TTF_GetError());
    TTF_SetFontHinting(font, TTF_HINTING_MONO);
    int style = TTF_STYLE_NORMAL;
    if (fontKey.bold && fontKey.italic)
        style |= TTF_STYLE_ITALIC;
    if (fontKey.underline)
        style |= TTF_STYLE_UNDERLINE;
    TTF_SetFontStyle(font, style);
    m_fonts.emplace(key, font);
    return font;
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

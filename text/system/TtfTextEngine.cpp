#include "text/system/TtfTextEngine.h"

#include "base/Error.h"
#include "base/Utf8.h"
#include "text/ttf/TtfLine.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace text {

namespace {

// The code points of a UTF-8 text. A byte that starts no valid sequence
// stands for itself: SDL_ttf draws it as some glyph too, so the face is
// asked for that letter, and bad input is no error here.
std::set<char32_t> lettersOf(const std::string& utf8)
{
    std::set<char32_t> letters;
    for (std::size_t i = 0; i < utf8.size();) {
        if (const std::optional<char32_t> c = base::decodeUtf8(utf8, i))
            letters.insert(*c);
        else
            letters.insert(static_cast<unsigned char>(utf8[i++]));
    }
    return letters;
}

bool hasLetters(FcPattern* font, const std::set<char32_t>& letters)
{
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
        return false;
    for (char32_t c : letters) {
        if (!FcCharSetHasChar(charset, c))
            return false;
    }
    return true;
}

std::string patternString(FcPattern* p, const char* object)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

int patternInt(FcPattern* p, const char* object, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(p, object, 0, &value);
    return value;
}

struct FcDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// The fonts fontconfig offers for the pattern, best first, with the
// system's substitution rules applied.
std::unique_ptr<FcFontSet, FcDeleter> candidates(const std::string& name, const std::string& family, bool bold,
    bool italic)
{
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY,
        reinterpret_cast<const FcChar8*>(family.empty() ? name.c_str() : family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    return std::unique_ptr<FcFontSet, FcDeleter>(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
}

[[noreturn]] void noFace(const std::string& name)
{
    throw base::Error(base::ErrorKind::Font, "No installed font can stand for \"" + name + "\" with every letter of its text");
}

} // namespace

FaceChoice findFace(const std::string& name, bool bold, bool italic, const std::set<char32_t>& letters)
{
    if (!FcInit())
        noFace(name);
    // The regular face decides the family; the styled faces come from it.
    std::string family;
    FaceChoice regular;
    {
        auto set = candidates(name, "", false, false);
        for (int i = 0; set && i < set->nfont && family.empty(); ++i) {
            FcPattern* f = set->fonts[i];
            if (!hasLetters(f, letters))
                continue;
            family = patternString(f, FC_FAMILY);
            regular = {patternString(f, FC_FILE), patternInt(f, FC_INDEX, 0), family};
        }
    }
    if (family.empty())
        noFace(name);
    if (!bold && !italic)
        return regular;

    auto set = candidates(name, family, bold, italic);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* f = set->fonts[i];
        if (patternString(f, FC_FAMILY) != family || !hasLetters(f, letters))
            continue;
        const int weight = patternInt(f, FC_WEIGHT, FC_WEIGHT_REGULAR);
        const int slant = patternInt(f, FC_SLANT, FC_SLANT_ROMAN);
        const bool isBold = weight >= FC_WEIGHT_DEMIBOLD;
        const bool isItalic = slant != FC_SLANT_ROMAN;
        // Condensed and other widths of the family are not the same face.
        if (patternInt(f, FC_WIDTH, FC_WIDTH_NORMAL) != FC_WIDTH_NORMAL)
            continue;
        if (isBold == bold && isItalic == italic)
            return {patternString(f, FC_FILE), patternInt(f, FC_INDEX, 0), family};
    }
    // The family lacks the face: the regular one, emboldened or slanted.
    regular.synthesizeBold = bold;
    regular.synthesizeItalic = italic;
    return regular;
}

TtfTextEngine::SizedFont TtfTextEngine::sizedFont(const scene::FontKey& spec)
{
    return {spec.name, std::max(spec.pixelHeight, 1), spec.bold, spec.italic, spec.underline};
}

void TtfTextEngine::willDraw(const scene::FontKey& font, const std::string& utf8)
{
    gatherLetters(font, utf8);
}

void TtfTextEngine::gatherLetters(const scene::FontKey& font, const std::string& utf8)
{
    std::set<char32_t>& gathered = m_letters[font.name];
    const std::size_t before = gathered.size();
    gathered.merge(lettersOf(utf8));
    if (gathered.size() == before)
        return;
    // The faces chosen so far may lack the new letters: the name's faces
    // are chosen again, and what was opened from them goes.
    std::erase_if(m_faces, [&](const auto& entry) { return std::get<0>(entry.first) == font.name; });
    std::erase_if(m_masks, [&](const auto& entry) { return std::get<0>(entry.first.first) == font.name; });
    std::erase_if(m_fonts, [&](const auto& entry) { return std::get<0>(entry.first) == font.name; });
}

TTF_Font* TtfTextEngine::open(const scene::FontKey& spec)
{
    const SizedFont key = sizedFont(spec);
    const int size = std::get<1>(key);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second.get();
    auto faceKey = std::make_tuple(spec.name, spec.bold, spec.italic);
    auto faceIt = m_faces.find(faceKey);
    if (faceIt == m_faces.end())
        faceIt = m_faces.emplace(faceKey, findFace(spec.name, spec.bold, spec.italic, m_letters[spec.name])).first;
    const FaceChoice& face = faceIt->second;
    // At 72 dots per inch a point is a pixel: the em size is the character height.
    errno = 0;
    OpenFont font(TTF_OpenFontIndex(face.path.c_str(), size, face.index));
    if (!font) {
        std::string why = TTF_GetError();
        // SDL says only that it could not open the file: out of descriptors
        // is the cause to name.
        if (errno == EMFILE || errno == ENFILE)
            why += std::string(" (") + std::strerror(errno) + ")";
        throw base::Error(base::ErrorKind::Font, "Cannot open the font " + face.path + ": " + why);
    }
    setLineStyle(font.get(),
        {.embolden = face.synthesizeBold, .slant = face.synthesizeItalic, .underline = spec.underline});
    return m_fonts.emplace(key, std::move(font)).first->second.get();
}

scene::TextMetrics TtfTextEngine::measure(const scene::FontKey& spec, const std::string& utf8)
{
    gatherLetters(spec, utf8);
    return measureLine(open(spec), spec, utf8);
}

std::shared_ptr<const scene::TextMask> TtfTextEngine::render(const scene::FontKey& spec, const std::string& utf8)
{
    gatherLetters(spec, utf8);
    TTF_Font* font = open(spec);
    auto key = std::make_pair(sizedFont(spec), utf8);
    if (auto it = m_masks.find(key); it != m_masks.end())
        return it->second;
    return m_masks.emplace(key, renderLine(font, spec, utf8)).first->second;
}

} // namespace text

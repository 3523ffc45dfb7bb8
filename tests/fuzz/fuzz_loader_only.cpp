// libFuzzer target: any bytes as the scene description of Form1, loaded and
// nothing more. Loading must either give a complete form or fail with
// base::Error. Playing what loads is the other loader target's work; this
// one spends every run on the loader, so it reaches many more descriptions
// in the same time.
//
// The pictures that a description names by file name are served as one
// small 16-colour picture. Decoding the eleven real ones (the largest is
// 600 x 768) took more than four fifths of every run, though they are the
// same bytes each time and nothing the loader does depends on a picture's
// size; the picture reader has a target of its own, and pictures written
// into the description itself are still read as they are.
#include "FuzzResources.h"
#include "prechod/TForm1.h"
#include "scene/Error.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Captions are measured while they load (auto-sized labels): by fixed
// numbers, the same as the playing target's, so no font is needed. Nothing
// is drawn here.
class MeasuringTextEngine final : public scene::TextEngine {
public:
    scene::TextMetrics measure(const scene::FontKey& font, const std::string& utf8) override
    {
        return fuzzing::fixedMetrics(font, utf8);
    }
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey&, const std::string&) override
    {
        __builtin_trap(); // loading draws nothing
    }
};

// A bottom-up 16-colour bitmap file of 3 x 2 pixels: the kind of the
// embedded pictures, rows padded as theirs are.
std::vector<std::uint8_t> smallPicture()
{
    std::vector<std::uint8_t> file;
    auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    constexpr std::uint32_t kPixelsAt = 14 + 40 + 16 * 4;
    constexpr std::uint32_t kRowBytes = 4;
    file.push_back('B');
    file.push_back('M');
    put(kPixelsAt + 2 * kRowBytes, 4);
    put(0, 4);
    put(kPixelsAt, 4);
    put(40, 4); // the header's size
    put(3, 4);  // width
    put(2, 4);  // height, bottom-up
    put(1, 2);  // planes
    put(4, 2);  // bits per pixel
    put(0, 4);  // no compression
    put(2 * kRowBytes, 4);
    put(0, 4);
    put(0, 4);
    put(16, 4); // colours used
    put(0, 4);
    const std::array<std::uint32_t, 16> colours{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (std::uint32_t rgb : colours)
        put(rgb, 4); // blue, green, red, 0 in file order
    // Bottom row first: white in the bottom-left corner, the see-through
    // colour, as in the real ones; then the top row.
    for (std::uint8_t b : {0xF7, 0x80, 0x00, 0x00, 0x01, 0x90, 0x00, 0x00})
        file.push_back(b);
    return file;
}

// The input as the description; the embedded pictures as one small one.
fuzzing::FuzzResources resourcesFor(std::span<const std::uint8_t> description)
{
    static const std::vector<std::uint8_t> picture = smallPicture();
    return fuzzing::FuzzResources(description, [](fuzzing::FuzzResources::Bytes embedded) {
        const bool bitmap = embedded.size() >= 2 && embedded[0] == 'B' && embedded[1] == 'M';
        return bitmap ? fuzzing::FuzzResources::Bytes(picture) : embedded;
    });
}

// Loads `description`; null when the loader refuses it with base::Error.
std::unique_ptr<prechod::TForm1> load(std::span<const std::uint8_t> description)
{
    MeasuringTextEngine text;
    const fuzzing::FuzzResources resources = resourcesFor(description);
    scene::FormServices services;
    services.resources = &resources;
    services.textEngine = &text;
    try {
        return prechod::createForm1(services);
    } catch (const base::Error&) {
        return nullptr;
    }
}

} // namespace

// The stored description loads with the small picture in place of the
// real ones, so the runs go as far into the loader as the program's own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const auto stored = prechod::EmbeddedResources().find("TForm1");
    if (!stored)
        __builtin_trap();
    const auto form = load(*stored);
    if (!form || !form->unboundFields().empty() || !form->Image11->picture())
        __builtin_trap();
    form->destroyComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto form = load({data, size});
    if (!form)
        return 0;
    // Loaded means complete: every handler may rely on every field.
    if (!form->unboundFields().empty())
        __builtin_trap();
    form->destroyComponents();
    return 0;
}

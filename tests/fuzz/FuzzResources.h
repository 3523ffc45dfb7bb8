#pragma once

// What both loader targets give the loader: the input as the description of
// Form1, and captions measured by fixed numbers so that no font is needed.

#include "prechod/Resources.h"
#include "scene/TextEngine.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fuzzing {

// "0" in the stored window font (11 px) is 13 px high, as on the screen
// the description was made for; other heights scale with the font.
inline scene::TextMetrics fixedMetrics(const scene::FontKey& font, const std::string& utf8)
{
    const int h = font.pixelHeight;
    const auto width = static_cast<std::int64_t>(utf8.size()) * std::max(1, h / 2);
    return {static_cast<int>(std::min<std::int64_t>(width, INT32_MAX)), h + 2};
}

// The input as the description; every other resource the story's own, or
// what `substitute` puts in its place.
class FuzzResources final : public scene::Resources {
public:
    using Bytes = std::span<const std::uint8_t>;
    using Substitute = std::function<Bytes(Bytes embedded)>;

    explicit FuzzResources(Bytes description, Substitute substitute = {})
        : m_description(description)
        , m_substitute(std::move(substitute))
    {
    }
    std::optional<Bytes> find(std::string_view name) const override
    {
        if (name == "TForm1")
            return m_description;
        std::optional<Bytes> found = m_embedded.find(name);
        if (found && m_substitute)
            return m_substitute(*found);
        return found;
    }

private:
    Bytes m_description;
    Substitute m_substitute;
    prechod::EmbeddedResources m_embedded;
};

} // namespace fuzzing

#include "prechod/Resources.h"

#include <algorithm>
#include <cctype>

namespace prechod {

std::optional<std::span<const std::uint8_t>> EmbeddedResources::find(std::string_view name) const
{
    // Resource names are matched without regard to case.
    auto same = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
        });
    };
    for (const EmbeddedResource& r : m_table) {
        if (same(r.name, name))
            return r.bytes;
    }
    return std::nullopt;
}

} // namespace prechod

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace scene {

// Where the loader finds the scene description and the pictures it names.
class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::span<const std::uint8_t>> find(std::string_view name) const = 0;
};

} // namespace scene

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace scene {

struct EmbeddedResource {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

// The resources built into the program: "TFORM1" (the scene description),
// the pictures by file name, and "MAINICON".
std::span<const EmbeddedResource> embeddedResources();

// Where the loader finds the scene description and the pictures it names.
class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::span<const std::uint8_t>> find(std::string_view name) const = 0;
};

class EmbeddedResources final : public Resources {
public:
    std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override;
};

} // namespace scene

#pragma once

#include "app/Backend.h"
#include "scene/Resources.h"

#include <optional>
#include <string_view>
#include <vector>

namespace program {

// The window's icon: every image of the icon stored under `allSizes` in the
// resources (with `nearest`, only its image nearest that size), or, when
// that is missing or unreadable, the 32 px image of the one under
// `fallback`; none when both fail. `note` hears what failed, one line each;
// with none the window keeps the window system's default.
std::vector<app::WindowIcon> resourceIcons(const scene::Resources& resources, std::string_view allSizes,
    std::string_view fallback, std::optional<int> nearest = std::nullopt, const app::ErrorEcho& note = {});

} // namespace program

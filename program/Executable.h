#pragma once

#include "app/Backend.h"
#include "scene/Resources.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace program {

// What only the system knows of the running program, handed to the main
// sequence through app::Program.

// The running executable's path, as the kernel knows it; "prechod" when it
// cannot say.
std::string executablePath();

// Where a code address lies inside the module that holds it: the same for
// every run of a position-independent program, and what addr2line takes.
// The address itself when it lies in no module.
std::uint32_t moduleOffset(const void* address);

// The window's icon: every image of the icon stored under `allSizes` in the
// resources, or, when that is missing or unreadable, the 32 px image of the
// one under `fallback`; none when both fail. stderr says what failed; with
// none the window keeps the window system's default.
std::vector<app::WindowIcon> resourceIcons(
    const scene::Resources& resources, std::string_view allSizes, std::string_view fallback);

} // namespace program

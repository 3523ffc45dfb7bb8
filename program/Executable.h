#pragma once

#include "app/Backend.h"
#include "scene/Resources.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The icon stored under `name` in the resources, decoded at 32 px. None when
// it is missing or unreadable; stderr says why, and the window keeps the
// window system's default.
std::optional<app::WindowIcon> resourceIcon(const scene::Resources& resources, std::string_view name);

} // namespace program

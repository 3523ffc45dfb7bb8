#pragma once

#include <cstdint>
#include <string>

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

} // namespace program

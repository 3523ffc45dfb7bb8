#pragma once

#include "scene/TextEngine.h"

#include <memory>
#include <string>

namespace program {

// Where the live text engine's module lies: beside the running executable
// (the program proper), found through /proc/self/exe and never through a
// search path that the environment could point elsewhere. Empty when the
// executable's own path is unknown.
std::string textModulePath();

// Opens the live text engine's module at `path` and makes its engine. The
// module stays loaded to the end: the engine's code and the masks it hands
// out live in it. A path without a slash is refused, not searched for.
// Throws base::Error of kind Font naming the file when it
// is missing, cannot be loaded, has no entry or was built for another
// interface.
std::unique_ptr<scene::TextEngine> openTextModule(const std::string& path);

} // namespace program

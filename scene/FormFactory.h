#pragma once

#include "scene/Form.h"
#include "scene/Resources.h"

#include <functional>
#include <memory>

namespace scene {

// Creates a story's form from its scene description; handed in by `main`,
// so that the layers which run a story need not know which one it is.
using FormFactory = std::function<std::unique_ptr<TForm>(const FormServices& services)>;

} // namespace scene

#pragma once

#include "scene/Form.h"
#include "scene/Resources.h"

#include <functional>
#include <memory>

namespace scene {

// Everything a form needs from its surroundings while it is created.
struct FormServices {
    const Resources* resources = nullptr; // the story's own when null
    TextEngine* textEngine = nullptr;
    TimerService* timerService = nullptr;
    ChangeObserver* observer = nullptr;
    int pixelsPerInch = 96;
};

// Creates a story's form from its scene description; handed in by `main`,
// so that the layers which run a story need not know which one it is.
using FormFactory = std::function<std::unique_ptr<TForm>(const FormServices& services)>;

} // namespace scene

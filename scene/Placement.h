#pragma once

#include "scene/Types.h"

#include <cstdint>

namespace scene {

struct PlacementFlags {
    bool stretch = false;
    bool proportional = false;
    bool center = false;
};

// Where the picture is drawn inside a box of boxWidth x boxHeight, in the
// box's coordinates.
Rect drawnRect(int pictureWidth, int pictureHeight, std::int64_t boxWidth, std::int64_t boxHeight,
    PlacementFlags flags);

} // namespace scene

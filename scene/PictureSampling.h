#pragma once

#include "scene/Painter.h"
#include "scene/Picture.h"
#include "scene/Types.h"

#include <cstdint>

namespace scene {

// The runs of the part `part` of the picture drawn W x H (`part` in the
// drawn rectangle's coordinates), each run's pixels with it: nearest
// neighbour, key-coloured samples left out when it is see-through.
RowRuns sampledRuns(const Picture& picture, std::int64_t W, std::int64_t H, const Rect& part);

// Draws the picture scaled to `drawn` (local coordinates), as sampledRuns
// samples it.
void drawPicture(Painter& painter, const Picture& picture, const Rect& drawn);

} // namespace scene

#pragma once

#include "scene/Form.h"
#include "scene/FrameBuffer.h"

#include <vector>

namespace scene {

// Composes `area` (client pixels) of the form's picture into `target`:
// the window's colour, then every visible element that meets the area, in
// drawing order, each clipped to its box and the area.
void redrawArea(TForm& form, FrameBuffer& target, const Rect& area);

// Redraws the form's redraw area and empties it. Returns the rectangles
// that were redrawn (clipped to the client area), for presenting. Where the
// area's rows say that only some columns can have changed, only those are
// composed: the frame holds the rest already. With `composed`, the same
// rectangles are added to it with those rows, so that a presenter can look
// at only what may have changed.
std::vector<Rect> redrawMarked(TForm& form, FrameBuffer& target, Region* composed = nullptr);

} // namespace scene

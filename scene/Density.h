#pragma once

#include "scene/Form.h"
#include "scene/TextEngine.h"

#include <cstdint>

namespace scene {

// a * b / c rounded to the nearest integer, halves away from zero.
std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// The default font height at `pixelsPerInch`: "MS Sans Serif" at 8 points.
std::int32_t defaultFontHeight(int pixelsPerInch);

// Rescales a form that was made for another pixel density, as a window with
// Scaled on does once its last component has been read: places, sizes,
// label fonts and the client size grow by the height of "0" in the window
// font over the stored TextHeight.
void applyDensity(TForm& form, int pixelsPerInch, TextEngine& engine);

} // namespace scene

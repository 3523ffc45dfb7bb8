#pragma once

#include "app/Backend.h"

#include <cstddef>
#include <optional>
#include <span>

namespace platform::common {

// The one rule for the image a window shows when it shows one image of an
// icon at `size` pixels: of images of these widths, the index of the one
// nearest that size, the larger of two equally near (a picture shrinks
// better than it grows), the first of two of one width. None without images.
// The program's icon loader follows it too, when a backend asks for the
// image nearest a size only.
std::optional<std::size_t> nearestWidth(std::span<const int> widths, int size);

// The same rule among the icon's images that are whole (as many pixels as
// their size says); none when there is none.
const app::WindowIcon* nearestIcon(std::span<const app::WindowIcon> icons, int size);

} // namespace platform::common

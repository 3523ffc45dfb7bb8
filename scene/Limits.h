#pragma once

#include <cstdint>

namespace scene {

// Sizes a scene description, or the density check on some screen, may ask
// for. They are checked before anything is allocated or measured for them.
//
// A client area as large as an 8K screen (7680 x 4320) fits; the frame
// buffer for the largest one allowed takes 128 MB.
inline constexpr std::int32_t kMaxClientSide = 16384;
inline constexpr std::int64_t kMaxClientPixels = std::int64_t(1) << 25;
// Stored font heights in pixels, either sign: ten times the largest caption
// of the scene ("Happy End", 107), and small enough that a glyph stays a few
// MB. The density check lets a caption grow with the scene, up to the height
// of the rescaled client area.
inline constexpr std::int32_t kMaxFontHeight = 1024;

} // namespace scene

#pragma once

#include "scene/FrameBuffer.h"

namespace image {

// Nearest-neighbour enlargement by a whole factor: every pixel becomes a
// factor × factor block, so the pixels stay sharp and the picture's timing
// and colours are untouched. Every export goes through these.

// The largest factor any export takes.
inline constexpr int maxEnlargement = 8;

// `count` pixels from `from`, each repeated `factor` times, into `to`
// (count × factor pixels).
void enlargeRow(const scene::Pixel* from, int count, int factor, scene::Pixel* to);

// `box` of `from` as it covers `to`, an enlargement of `from` by `factor`.
scene::Rect enlarged(const scene::Rect& box, int factor);

// Brings the part of `to` that covers `box` of `from` up to date: each row
// of the box is enlarged once and copied to the rows below it.
// `to` is `factor` times the size of `from`.
void enlargeInto(const scene::FrameBuffer& from, const scene::Rect& box, int factor, scene::FrameBuffer& to);

} // namespace image

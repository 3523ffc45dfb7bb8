#pragma once

#include <cstdint>

struct _XDisplay;

namespace platform::x11 {

// How the window's pixels are laid out on the X server: a TrueColor (or
// DirectColor) visual of 16 or 32 bits per pixel, with each channel's bits.
struct PixelLayout {
    int depth = 0;
    int bitsPerPixel = 0;
    unsigned long redMask = 0;
    unsigned long greenMask = 0;
    unsigned long blueMask = 0;
    // The frame buffer's own 0x00RRGGBB in 32 bits: sent without conversion.
    bool sameAsFrame() const
    {
        return bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF;
    }
};

// Writes the pixels of one row in `layout` (2 or 4 bytes each, in the
// machine's byte order): every channel keeps its highest bits.
void convertRow(const PixelLayout& layout, const std::uint32_t* source, int count, std::uint8_t* target);

// The layout of the window's pixels; throws base::Error that says why
// the program cannot draw on this display (colour-mapped and grey visuals
// would need colours allocated and pixels mapped to them, which it does not do).
PixelLayout pixelLayoutOf(_XDisplay* display, unsigned long window);

// The id of a TrueColor visual of the screen's default depth, 0 if it has
// none or there is no display. SDL prefers a DirectColor visual (for gamma
// ramps) and fills its colour map so coarsely at 16 bits per pixel that black
// comes out as (8, 0, 8); a TrueColor visual shows every pixel value as it
// is. Asked before there is a window (see ScreenFacts.h).
unsigned long trueColorVisual();
// The same, asked on `display`.
unsigned long trueColorVisualOn(_XDisplay* display);

} // namespace platform::x11

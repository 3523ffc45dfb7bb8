#pragma once

#include "scene/FrameBuffer.h"
#include "tools/image/GifPalette.h"
#include "tools/image/WriteError.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

namespace image {

// One picture of an animation: a rectangle of the canvas, drawn over what
// the frames before it left there, shown for `delay` centiseconds.
struct GifFrame {
    scene::Rect rect;
    std::vector<scene::Pixel> pixels; // rect.width() × rect.height(), row by row
    long delay = 0;                   // centiseconds
};

// Writes an animated GIF frame by frame as the frames come, keeping only
// what the frames have left on the canvas and the last frame's compressed
// bytes (its time may still grow). The global palette is fixed up front:
// the given colours in increasing order, then a transparent entry when there
// is room. Pixels a frame does not change are written transparent, and a
// frame that changes nothing lends its time to the one before, which keeps
// the file small and the timing unchanged.
class GifWriter {
public:
    GifWriter();
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    // The loop count is 16 bits of repeats after the first play.
    static constexpr int maxPlays = 0x10000;
    GifWriter& operator=(const GifWriter&) = delete;

    // Starts a GIF of width × height on `file`, which stays the caller's to
    // close, that plays `plays` times (1 to maxPlays), or 0 for ever. Each of
    // these throws WriteError with the reason when the call cannot be
    // followed or the file cannot be written.
    void open(std::FILE* file, int width, int height, const GifPalette& palette, int plays = 0);
    // The first frame covers the whole canvas; every pixel's colour must be
    // one of the palette's.
    void add(const GifFrame& frame);
    // Writes the last frame and the trailer. The file is complete once the
    // caller has flushed it.
    void finish();

    // Frames in the file so far, the one still held back not counted.
    std::size_t framesWritten() const;

    struct State; // what giflib's output callback sees

private:
    std::unique_ptr<State> m;
};

} // namespace image

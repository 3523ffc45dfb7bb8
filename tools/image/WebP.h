#pragma once

#include "scene/FrameBuffer.h"
#include "tools/image/WriteError.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace image {

// Writes a lossless animated WebP with libwebp's animation encoder. Each
// picture is the whole canvas; the encoder finds what changed, stores only
// that, and merges a picture that changes nothing into the one before. Times
// are whole milliseconds from the start.
//
// The encoder builds the file in memory, so the file's compressed bytes are
// held until finish() writes them; the pictures themselves are not kept.
class WebPWriter {
public:
    // A canvas side, and the number of plays and milliseconds the format holds.
    static constexpr int maxSide = 16383;
    static constexpr int maxPlays = 65535;
    static constexpr std::int64_t maxLengthMs = 0x7FFFFFFF; // the encoder's int timestamps

    WebPWriter();
    ~WebPWriter();
    WebPWriter(const WebPWriter&) = delete;
    WebPWriter& operator=(const WebPWriter&) = delete;

    // Starts an animation of width × height that is written to `file` (the
    // caller's to close) by finish(); it plays `plays` times, 0 for ever.
    // Each of these throws WriteError with the reason when the call cannot
    // be followed or the file cannot be written.
    void open(std::FILE* file, int width, int height, int plays = 0);
    // `frame` (of the canvas's size) is shown from `atMs` on; the first one
    // from 0, each later one after the one before.
    void add(const scene::FrameBuffer& frame, std::int64_t atMs);
    // Shows the last picture until `endMs` (at least 1 ms) and writes the
    // file. It is complete once the caller has flushed it.
    void finish(std::int64_t endMs);

    // Pictures given to the encoder so far.
    std::size_t framesWritten() const;

    struct State;

private:
    std::unique_ptr<State> m;
};

} // namespace image

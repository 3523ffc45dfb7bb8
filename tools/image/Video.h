#pragma once

#include "scene/FrameBuffer.h"
#include "tools/image/WriteError.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace image {

// The kinds of video the writer makes, each chosen by its file name.
enum class VideoFormat {
    WebM, // .webm: VP9 (libvpx), what browsers play
    Mp4,  // .mp4: H.264 (libx264), where the system's FFmpeg has it
    Mkv,  // .mkv: PNG pictures, lossless: decoded frames are the pictures, bit for bit
};

// The format a file name asks for by its extension; nullopt for any other.
std::optional<VideoFormat> videoFormatFor(const std::string& path);
// "WebM (VP9)", and so on, for messages.
std::string describe(VideoFormat format);
// Throws WriteError saying what is missing when this system's FFmpeg
// libraries cannot make `format`.
void requireVideoFormat(VideoFormat format);

// Encodes pictures into a video as they come, with FFmpeg's libraries.
// Timestamps are milliseconds, the streams' time base 1/1000: a frame
// starts at the exact moment its picture appears and lasts until the next
// one (variable frame rate), so 10 ms steps all show. The file's duration
// is the one given to finish(). Apart from one picture waiting for its
// duration, only what the encoder itself keeps is held (its look-ahead is
// capped so that this stays a few pictures at any size).
//
// H.264 needs even sides: an odd one is padded with a copy of the last
// row or column, and the video is one pixel larger.
class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Starts a video of width × height on `file`, which stays the caller's
    // to close. When the file cannot seek (a pipe), MP4 is written
    // fragmented and WebM/Matroska without its index and duration. Each of
    // these throws WriteError with the reason when the call cannot be
    // followed or the video cannot be made or written.
    void open(std::FILE* file, VideoFormat format, int width, int height);
    // `frame` is shown from `atMs` on. Moments never go back; a picture for
    // the same moment as the one before replaces it.
    void add(const scene::FrameBuffer& frame, std::int64_t atMs);
    // Shows the last picture until `endMs` and completes the file. A picture
    // that would start at `endMs` itself is left out, unless it is the only
    // one (then it lasts 1 ms).
    void finish(std::int64_t endMs);

    // Pictures given to the encoder so far.
    std::size_t framesWritten() const;

    struct State; // what FFmpeg's output callbacks see

private:
    std::unique_ptr<State> m_ffmpeg;
};

} // namespace image

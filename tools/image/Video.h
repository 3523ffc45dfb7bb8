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

// The encoders' constant-quality scale (CRF): 0 is the best and the
// largest file, `worst` the smallest.
struct QualityRange {
    int worst = 0;
    int standard = 0; // what a video gets unless asked otherwise
};
// nullopt for the lossless kind, which has no quality to choose.
std::optional<QualityRange> qualityRange(VideoFormat format);

// A constant frame rate: `frames` pictures every `seconds` seconds
// (30000/1001 for 29.97).
struct FrameRate {
    int frames = 0;
    int seconds = 1;
};

struct VideoSettings {
    // nullopt: the format's standard quality.
    std::optional<int> quality;
    // nullopt: a picture at every moment of change, to the millisecond.
    std::optional<FrameRate> frameRate;
    // The pictures are enlarged this many times (each pixel a block of so
    // many pixels a side): the lossy kinds then take colour over whole
    // blocks.
    int enlargement = 1;
};

// Encodes pictures into a video as they come, with FFmpeg's libraries.
// Timestamps are milliseconds, the streams' time base 1/1000: a frame
// starts at the exact moment its picture appears and lasts until the next
// one (variable frame rate), so 10 ms steps all show. The last picture is
// given again 10 ms (one frame at the nominal 100 a second) before the end,
// so that the video holds a frame up to its end (a player seeking there, or
// a conversion, finds one). The file's duration is the one given to finish().
//
// At a constant frame rate, timestamps are frame numbers instead (frame n
// starts at n / rate seconds), and every frame is a picture of its own: a
// picture shown from frame a until frame b is given b − a times.
//
// Apart from one picture waiting for its duration, only what the encoder
// itself keeps is held (its look-ahead is capped so that this stays a few
// pictures at any size).
//
// H.264 needs even sides: an odd one is padded with a copy of the last
// row or column, and the video is one pixel larger. An MP4 written to a
// file has its index first (faststart), so that it plays while it loads.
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
    void open(std::FILE* file, VideoFormat format, int width, int height, const VideoSettings& settings = {});
    // `frame` is shown from `at` on (milliseconds, or the frame number at a
    // constant rate). Moments never go back; a picture for the same moment
    // as the one before replaces it.
    void add(const scene::FrameBuffer& frame, std::int64_t at);
    // Shows the last picture until `end` and completes the file. A picture
    // that would start at `end` itself is left out, unless it is the only
    // one (then it lasts 1 ms, or one frame).
    void finish(std::int64_t end);

    // Pictures given to the encoder so far.
    std::size_t framesWritten() const;

    struct State; // what FFmpeg's output callbacks see

private:
    std::unique_ptr<State> m_ffmpeg;
};

} // namespace image

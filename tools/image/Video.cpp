#include "tools/image/Video.h"

#include "tools/image/WriteError.h"

#include "scene/Limits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace image {

namespace {

constexpr AVRational millisecond{1, 1000};
// The story moves in 10 ms steps: a video's nominal frame rate is 100 a
// second, which is what converters keep when they make the rate constant.
constexpr std::int64_t nominalFrameMs = 10;
// What the encoder's look-ahead may hold, in bytes of pictures.
constexpr std::size_t lookAheadBudget = 16u << 20;
// Pictures larger than this are encoded on one thread: every further thread
// holds pictures of its own.
constexpr std::size_t threadedPictureLimit = 4u << 20;

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct Choice {
    const char* muxer;
    const char* encoder;
    AVPixelFormat pixels;
};

Choice choiceFor(VideoFormat format)
{
    switch (format) {
    case VideoFormat::WebM:
        return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P};
    case VideoFormat::Mp4:
        return {"mp4", "libx264", AV_PIX_FMT_YUV420P};
    case VideoFormat::Mkv:
        break;
    }
    // Each picture compressed on its own, as PNG: flat colours make small
    // pictures, and the encoder holds little beyond the one it is given
    // (FFV1 took 2.3 GB for pictures of 5195 × 3906).
    return {"matroska", "png", AV_PIX_FMT_RGB24};
}

bool endsWith(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

std::optional<VideoFormat> videoFormatFor(const std::string& path)
{
    if (endsWith(path, ".webm"))
        return VideoFormat::WebM;
    if (endsWith(path, ".mp4"))
        return VideoFormat::Mp4;
    if (endsWith(path, ".mkv"))
        return VideoFormat::Mkv;
    return std::nullopt;
}

std::string describe(VideoFormat format)
{
    switch (format) {
    case VideoFormat::WebM:
        return "WebM (VP9)";
    case VideoFormat::Mp4:
        return "MP4 (H.264)";
    case VideoFormat::Mkv:
        break;
    }
    return "Matroska (PNG, lossless)";
}

std::optional<QualityRange> qualityRange(VideoFormat format)
{
    // Flat colours and sharp edges need a good quality: these keep every
    // tested moment at 40 dB or more at --scale 2.
    switch (format) {
    case VideoFormat::WebM:
        return QualityRange{.worst = 63, .standard = 20};
    case VideoFormat::Mp4:
        return QualityRange{.worst = 51, .standard = 18};
    case VideoFormat::Mkv:
        break;
    }
    return std::nullopt;
}

void requireVideoFormat(VideoFormat format)
{
    const Choice choice = choiceFor(format);
    if (!av_guess_format(choice.muxer, nullptr, nullptr))
        throw WriteError(describe(format) + ": this system's FFmpeg has no " + choice.muxer + " muxer");
    if (!avcodec_find_encoder_by_name(choice.encoder))
        throw WriteError(describe(format) + ": this system's FFmpeg has no " + choice.encoder + " encoder");
}

struct VideoWriter::State {
    std::FILE* file = nullptr;
    int writeErrno = 0;

    VideoFormat format = VideoFormat::WebM;
    VideoSettings settings;
    int width = 0; // of the pictures given
    int height = 0;
    AVFormatContext* muxer = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* convert = nullptr;
    AVFrame* picture = nullptr; // waiting for its duration
    AVPacket* packet = nullptr;
    bool headerWritten = false;

    bool waiting = false;
    std::int64_t waitingSince = 0;
    std::int64_t lastSent = -1;
    std::map<std::int64_t, std::int64_t> durations; // by pts, of pictures inside the encoder
    std::size_t sent = 0;

    ~State()
    {
        av_frame_free(&picture);
        av_packet_free(&packet);
        sws_freeContext(convert);
        avcodec_free_context(&encoder);
        if (muxer)
            avformat_free_context(muxer);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

namespace {

int writeBytes(void* opaque, std::uint8_t* bytes, int length)
{
    auto* state = static_cast<VideoWriter::State*>(opaque);
    errno = 0;
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(length), state->file) != static_cast<std::size_t>(length)) {
        if (!state->writeErrno)
            state->writeErrno = errno ? errno : EIO;
        return AVERROR(state->writeErrno);
    }
    return length;
}

std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto* state = static_cast<VideoWriter::State*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        if (std::fflush(state->file) != 0 || ::fstat(fileno(state->file), &info) != 0)
            return AVERROR(errno);
        return info.st_size;
    }
    if (::fseeko(state->file, offset, whence & ~AVSEEK_FORCE) != 0)
        return AVERROR(errno);
    return ::ftello(state->file);
}

bool seekable(std::FILE* file)
{
    struct stat info {};
    return ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

// Why a call failed: the file's own reason first.
std::string reason(const VideoWriter::State& state, int code)
{
    if (state.writeErrno)
        return std::strerror(state.writeErrno);
    return avError(code);
}

// Encoder settings. Look-ahead is capped by the size of the pictures, so
// that a large video does not hold dozens of them.
void configure(VideoWriter::State& s, AVDictionary** options)
{
    const std::size_t pictureBytes = static_cast<std::size_t>(s.encoder->width) * s.encoder->height * 3 / 2;
    const int lookAhead = static_cast<int>(std::min<std::size_t>(lookAheadBudget / std::max<std::size_t>(pictureBytes, 1), 25));
    const std::optional<QualityRange> range = qualityRange(s.format);
    const std::string quality = range ? std::to_string(s.settings.quality.value_or(range->standard)) : "";
    switch (s.format) {
    case VideoFormat::WebM:
        // Constant quality.
        s.encoder->bit_rate = 0;
        av_dict_set(options, "crf", quality.c_str(), 0);
        av_dict_set(options, "deadline", "good", 0);
        av_dict_set(options, "cpu-used", "4", 0);
        av_dict_set(options, "row-mt", pictureBytes > threadedPictureLimit ? "0" : "1", 0);
        av_dict_set_int(options, "lag-in-frames", lookAhead, 0);
        // The alternative reference frame needs look-ahead.
        if (lookAhead == 0)
            av_dict_set(options, "auto-alt-ref", "0", 0);
        break;
    case VideoFormat::Mp4: {
        av_dict_set(options, "preset", "veryfast", 0);
        av_dict_set(options, "crf", quality.c_str(), 0);
        // Fragments (on a pipe) have no edit list to hide the delay that
        // B-frames add to the first picture: none there.
        const int bFrames = s.io->seekable & AVIO_SEEKABLE_NORMAL ? std::min(lookAhead, 3) : 0;
        std::string params = "rc-lookahead=" + std::to_string(lookAhead) + ":bframes=" + std::to_string(bFrames)
            + ":sync-lookahead=0";
        // Sub-pixel motion search keeps three interpolated copies of every
        // reference picture; large pictures search whole pixels only.
        if (pictureBytes > threadedPictureLimit)
            params += ":subme=0";
        av_dict_set(options, "x264-params", params.c_str(), 0);
        break;
    }
    case VideoFormat::Mkv:
        // Each row as the difference from the one above: most rows of a
        // cartoon repeat the one above, and deflate makes little of them.
        av_dict_set(options, "pred", "up", 0);
        break;
    }
    s.encoder->thread_count = pictureBytes > threadedPictureLimit ? 1 : 2;
}

void openEncoder(VideoWriter::State& s, const Choice& choice)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(choice.encoder);
    s.encoder = avcodec_alloc_context3(codec);
    if (!s.encoder)
        throw WriteError("out of memory");
    const bool evenSides = s.format == VideoFormat::Mp4;
    s.encoder->width = evenSides ? (s.width + 1) & ~1 : s.width;
    s.encoder->height = evenSides ? (s.height + 1) & ~1 : s.height;
    s.encoder->pix_fmt = choice.pixels;
    if (const std::optional<FrameRate> rate = s.settings.frameRate) {
        s.encoder->time_base = {rate->seconds, rate->frames};
        s.encoder->framerate = {rate->frames, rate->seconds};
    } else {
        s.encoder->time_base = millisecond;
        s.encoder->framerate = {1000 / nominalFrameMs, 1}; // nominal only
    }
    s.encoder->sample_aspect_ratio = {1, 1};
    if (choice.pixels == AV_PIX_FMT_YUV420P) {
        s.encoder->color_range = AVCOL_RANGE_MPEG;
        s.encoder->colorspace = AVCOL_SPC_BT709;
        s.encoder->color_primaries = AVCOL_PRI_BT709;
        s.encoder->color_trc = AVCOL_TRC_BT709;
    }
    if (s.muxer->oformat->flags & AVFMT_GLOBALHEADER)
        s.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    configure(s, &options);
    const int code = avcodec_open2(s.encoder, codec, &options);
    av_dict_free(&options);
    if (code < 0)
        throw WriteError(std::string("cannot start the ") + choice.encoder + " encoder: " + avError(code));
}

// How colour is taken at half resolution (4:2:0). An enlarged picture is
// made of blocks: averaging only the pixels each colour sample covers keeps
// the blocks' colours apart (at an even scale each sample covers part of one
// block only), where a smooth filter would reach into the neighbours and
// lose some 10 dB of PSNR. Pictures as drawn keep the filter they have
// always been made with.
int colourFilter(const VideoWriter::State& s)
{
    return s.settings.enlargement > 1 ? SWS_AREA : SWS_BICUBIC;
}

void openConversion(VideoWriter::State& s, const Choice& choice)
{
    s.picture = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.picture || !s.packet)
        throw WriteError("out of memory");
    s.picture->format = choice.pixels;
    s.picture->width = s.encoder->width;
    s.picture->height = s.encoder->height;
    if (av_frame_get_buffer(s.picture, 0) < 0)
        throw WriteError("out of memory for a picture of " + std::to_string(s.width) + " × " + std::to_string(s.height));
    if (choice.pixels == AV_PIX_FMT_RGB24)
        return; // copied byte by byte in take()
    s.convert = sws_getContext(s.width, s.height, AV_PIX_FMT_BGR0, s.width, s.height, choice.pixels,
        colourFilter(s) | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (!s.convert)
        throw WriteError("cannot convert pictures to the encoder's format");
    // Full-range RGB in, limited-range BT.709 out, as the stream is tagged.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(s.convert, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
}

void openMuxer(VideoWriter::State& s, const Choice& choice)
{
    int code = avformat_alloc_output_context2(&s.muxer, nullptr, choice.muxer, nullptr);
    if (code < 0 || !s.muxer)
        throw WriteError(std::string("no ") + choice.muxer + " muxer: " + avError(code));
    const bool canSeek = seekable(s.file);
    constexpr int bufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    s.io = buffer ? avio_alloc_context(buffer, bufferSize, 1, &s, nullptr, writeBytes, canSeek ? seekBytes : nullptr)
                  : nullptr;
    if (!s.io) {
        av_free(buffer);
        throw WriteError("out of memory");
    }
    s.io->seekable = canSeek ? AVIO_SEEKABLE_NORMAL : 0;
    s.muxer->pb = s.io;
    s.muxer->flags |= AVFMT_FLAG_CUSTOM_IO;
}

// Moving the index to the front reads the file back while writing it: the
// muxer opens it again by its name, which a stream handed to the writer has
// not. The system's name for the open file serves, if it can be read.
bool setRereadableUrl(VideoWriter::State& s)
{
    const std::string name = "/proc/self/fd/" + std::to_string(fileno(s.file));
    const int probe = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return false; // the index stays at the end: a valid file all the same
    ::close(probe);
    av_freep(&s.muxer->url);
    s.muxer->url = av_strdup(name.c_str());
    return s.muxer->url != nullptr;
}

void writeHeader(VideoWriter::State& s)
{
    s.stream = avformat_new_stream(s.muxer, nullptr);
    if (!s.stream)
        throw WriteError("out of memory");
    s.stream->time_base = s.encoder->time_base;
    if (s.settings.frameRate)
        s.stream->avg_frame_rate = s.stream->r_frame_rate = s.encoder->framerate;
    int code = avcodec_parameters_from_context(s.stream->codecpar, s.encoder);
    AVDictionary* options = nullptr;
    if (s.format == VideoFormat::Mp4) {
        // An MP4 on a pipe cannot have its index written at the end: it
        // goes in fragments. In a file the index is moved to the front.
        if (!(s.io->seekable & AVIO_SEEKABLE_NORMAL))
            av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
        else if (setRereadableUrl(s))
            av_dict_set(&options, "movflags", "+faststart", 0);
    }
    if (code >= 0)
        code = avformat_write_header(s.muxer, &options);
    av_dict_free(&options);
    if (code < 0)
        throw WriteError("cannot start the video: " + reason(s, code));
    s.headerWritten = true;
}

// Moves what the encoder has finished into the file.
void drain(VideoWriter::State& s)
{
    for (;;) {
        int code = avcodec_receive_packet(s.encoder, s.packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return;
        if (code < 0)
            throw WriteError("cannot encode: " + avError(code));
        if (const auto it = s.durations.find(s.packet->pts); it != s.durations.end()) {
            s.packet->duration = it->second;
            s.durations.erase(it);
        }
        av_packet_rescale_ts(s.packet, s.encoder->time_base, s.stream->time_base);
        s.packet->stream_index = s.stream->index;
        code = av_interleaved_write_frame(s.muxer, s.packet);
        if (code < 0)
            throw WriteError("cannot write the video: " + reason(s, code));
    }
}

void sendOne(VideoWriter::State& s, std::int64_t pts, std::int64_t duration)
{
    s.picture->pts = pts;
    s.durations[pts] = duration;
    const int code = avcodec_send_frame(s.encoder, s.picture);
    if (code < 0)
        throw WriteError("cannot encode: " + avError(code));
    s.lastSent = pts;
    ++s.sent;
    drain(s);
}

// Gives the waiting picture to the encoder, lasting until `until`: once,
// or at a constant rate once for every frame it covers.
void send(VideoWriter::State& s, std::int64_t until)
{
    s.waiting = false;
    if (!s.settings.frameRate) {
        sendOne(s, s.waitingSince, until - s.waitingSince);
        return;
    }
    for (std::int64_t frame = s.waitingSince; frame < until; ++frame)
        sendOne(s, frame, 1);
}

// Copies (and converts) `frame` into the waiting picture.
void take(VideoWriter::State& s, const scene::FrameBuffer& frame)
{
    // The encoder may still hold the last picture's buffer.
    if (av_frame_make_writable(s.picture) < 0)
        throw WriteError("out of memory");
    AVFrame* p = s.picture;
    const auto* source = reinterpret_cast<const std::uint8_t*>(frame.pixels().data());
    const int stride = s.width * 4;
    if (!s.convert) {
        // The lossless kind: R, G, B of each 0x00RRGGBB word, exactly.
        const scene::Pixel* from = frame.pixels().data();
        for (int y = 0; y < s.height; ++y) {
            std::uint8_t* to = p->data[0] + static_cast<std::ptrdiff_t>(y) * p->linesize[0];
            for (int x = 0; x < s.width; ++x, ++from, to += 3) {
                to[0] = static_cast<std::uint8_t>(*from >> 16);
                to[1] = static_cast<std::uint8_t>(*from >> 8);
                to[2] = static_cast<std::uint8_t>(*from);
            }
        }
        return;
    }
    sws_scale(s.convert, &source, &stride, 0, s.height, p->data, p->linesize);
    // Padding to even sides repeats the last row and column.
    if (p->height > s.height)
        std::copy_n(p->data[0] + (s.height - 1) * p->linesize[0], p->width, p->data[0] + s.height * p->linesize[0]);
    if (p->width > s.width) {
        for (int y = 0; y < p->height; ++y)
            p->data[0][y * p->linesize[0] + s.width] = p->data[0][y * p->linesize[0] + s.width - 1];
    }
}

} // namespace

VideoWriter::VideoWriter()
    : m_ffmpeg(std::make_unique<State>())
{
}

VideoWriter::~VideoWriter() = default;

std::size_t VideoWriter::framesWritten() const
{
    return m_ffmpeg->sent;
}

void VideoWriter::open(std::FILE* file, VideoFormat format, int width, int height, const VideoSettings& settings)
{
    if (m_ffmpeg->muxer || !file)
        throw WriteError("the video writer is already open");
    if (width <= 0 || height <= 0 || width > scene::kMaxClientSide || height > scene::kMaxClientSide)
        throw WriteError("a video is 1 to " + std::to_string(scene::kMaxClientSide) + " pixels wide and high");
    requireVideoFormat(format);
    const std::optional<QualityRange> range = qualityRange(format);
    if (settings.quality && (!range || *settings.quality < 0 || *settings.quality > range->worst))
        throw WriteError(range ? describe(format) + " takes a quality from 0 to " + std::to_string(range->worst)
                               : describe(format) + " has no quality to choose");
    if (settings.frameRate && (settings.frameRate->frames <= 0 || settings.frameRate->seconds <= 0))
        throw WriteError("a frame rate is a positive number of frames every positive number of seconds");
    av_log_set_level(AV_LOG_ERROR);
    m_ffmpeg->file = file;
    m_ffmpeg->format = format;
    m_ffmpeg->settings = settings;
    m_ffmpeg->width = width;
    m_ffmpeg->height = height;
    const Choice choice = choiceFor(format);
    try {
        openMuxer(*m_ffmpeg, choice);
        openEncoder(*m_ffmpeg, choice);
        openConversion(*m_ffmpeg, choice);
        writeHeader(*m_ffmpeg);
    } catch (const WriteError&) {
        m_ffmpeg = std::make_unique<State>();
        throw;
    }
}

void VideoWriter::add(const scene::FrameBuffer& frame, std::int64_t at)
{
    if (!m_ffmpeg->headerWritten)
        throw WriteError("the video writer is not open");
    if (frame.width() != m_ffmpeg->width || frame.height() != m_ffmpeg->height)
        throw WriteError("a picture of " + std::to_string(frame.width()) + " × " + std::to_string(frame.height())
                + " in a video of " + std::to_string(m_ffmpeg->width) + " × " + std::to_string(m_ffmpeg->height));
    if (at < 0 || (m_ffmpeg->waiting && at < m_ffmpeg->waitingSince) || at <= m_ffmpeg->lastSent)
        throw WriteError("a picture at " + std::to_string(at) + (m_ffmpeg->settings.frameRate ? " (frame)" : " ms")
            + " comes after a later one");
    if (m_ffmpeg->waiting && at > m_ffmpeg->waitingSince)
        send(*m_ffmpeg, at);
    take(*m_ffmpeg, frame);
    m_ffmpeg->waiting = true;
    m_ffmpeg->waitingSince = at;
}

void VideoWriter::finish(std::int64_t end)
{
    State& s = *m_ffmpeg;
    if (!s.headerWritten)
        throw WriteError("the video writer is not open");
    if (s.waiting && end < s.waitingSince)
        throw WriteError("the video cannot end at " + std::to_string(end) + (s.settings.frameRate ? " (frame)" : " ms")
            + ", before its last picture");
    if (s.waiting && end - s.waitingSince > nominalFrameMs && !s.settings.frameRate) {
        // The last picture once more, one nominal frame before the end, as
        // the frame that ends the video: a player seeking near the end finds
        // it, and a conversion at the nominal rate ends where this video does.
        send(s, end - nominalFrameMs);
        s.waiting = true;
        s.waitingSince = end - nominalFrameMs;
    }
    if (s.waiting) {
        if (end > s.waitingSince)
            send(s, end);
        else if (s.sent == 0)
            send(s, s.waitingSince + 1);
        s.waiting = false;
    }
    if (m_ffmpeg->sent == 0)
        throw WriteError("a video needs at least one picture");
    int code = avcodec_send_frame(m_ffmpeg->encoder, nullptr);
    if (code < 0)
        throw WriteError("cannot encode: " + avError(code));
    drain(*m_ffmpeg);
    code = av_write_trailer(m_ffmpeg->muxer);
    m_ffmpeg->headerWritten = false;
    avio_flush(m_ffmpeg->io);
    if (code < 0 || m_ffmpeg->io->error < 0 || m_ffmpeg->writeErrno)
        throw WriteError("cannot write the video: " + reason(*m_ffmpeg, code < 0 ? code : m_ffmpeg->io->error));
}

} // namespace image

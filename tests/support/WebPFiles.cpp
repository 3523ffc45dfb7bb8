/*
 * Decodes a WebP file held in memory into opaque canvases and frame times. The header facts come
 * first, from the decoder and from the demuxer inside it, and then the frames are pulled one at a
 * time until none is left. libwebp does the composing, so the canvas here is overwritten whole for
 * each frame and no disposal is handled.
 */
#include "WebPFiles.h"

#include "codec/DecodeError.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace testing_support {

namespace {

[[noreturn]] void unreadable(const std::string& why)
{
    throw codec::DecodeError(codec::Fault::Invalid, why);
}

struct DecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
using Decoder = std::unique_ptr<WebPAnimDecoder, DecoderDeleter>;

// Whether every frame's bitstream is lossless (VP8L), as the demuxer finds them.
bool allLossless(const WebPDemuxer* demuxer)
{
    // Demuxer frames count from 1. Failing to get the first one means there is no frame, which
    // does not pass as lossless.
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demuxer, 1, &frame))
        return false;
    bool lossless = true;
    do {
        WebPBitstreamFeatures features;
        // Stops asking once a frame fails; `features` is read only after a successful call. Format
        // 2 is libwebp's value for lossless.
        lossless = lossless && WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) == VP8_STATUS_OK
            && features.format == 2;
    } while (WebPDemuxNextFrame(&frame));
    WebPDemuxReleaseIterator(&frame);
    return lossless;
}

} // namespace

void readWebP(const std::string& path, DecodedWebP& result, const WebPFrameVisitor& onFrame)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in || bytes.empty())
        unreadable("cannot read " + path);
    // Only points into `bytes`, which is declared before the decoder and so outlives it.
    const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        unreadable("libwebp's version does not match its headers");
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const Decoder decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
        unreadable(path + ": not a WebP that libwebp reads");

    // The caller's object is reset only once libwebp has accepted the file.
    result = DecodedWebP{};
    result.width = static_cast<int>(info.canvas_width);
    result.height = static_cast<int>(info.canvas_height);
    result.loopCount = static_cast<int>(info.loop_count);
    const WebPDemuxer* demuxer = WebPAnimDecoderGetDemuxer(decoder.get());
    result.animated = (WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
    result.lossless = allLossless(demuxer);

    scene::FrameBuffer canvas(result.width, result.height);
    std::int64_t previousEnd = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
        // The pixels belong to the decoder, so they are copied into the canvas before the next
        // frame is requested and never freed here.
        std::uint8_t* rgba = nullptr;
        int end = 0; // the decoder gives the moment each frame ends
        if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &end))
            unreadable(path + ": frame " + std::to_string(result.frames.size()) + " cannot be decoded");
        for (int y = 0; y < result.height; ++y) {
            for (int x = 0; x < result.width; ++x) {
                const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * result.width + x) * 4;
                // A frame buffer pixel has no alpha here, so transparency would be lost silently
                // if it were let through.
                if (p[3] != 0xFF)
                    unreadable(path + ": frame " + std::to_string(result.frames.size()) + " is not opaque at "
                        + std::to_string(x) + ", " + std::to_string(y));
                canvas.setPixel(x, y, (scene::Pixel(p[0]) << 16) | (scene::Pixel(p[1]) << 8) | p[2]);
            }
        }
        // Turns end times into start and duration: ends at 40 and 100 give 0 for 40 and 40 for 60.
        // Until this line the list's size is the current frame's index, as the messages above use
        // it.
        result.frames.push_back({previousEnd, end - previousEnd});
        previousEnd = end;
        if (onFrame)
            onFrame(result.frames.size() - 1, canvas);
    }
    result.last = canvas;
}

} // namespace testing_support

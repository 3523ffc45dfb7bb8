#include "tools/image/WebP.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace image {

namespace {

// Lossless effort, measured on the story: the encoder trying every way to
// store each change (minimize_size) with its quickest search makes the
// smallest file (220 KB, against 249 KB without it at the default effort of
// method 4 and quality 75), in 1.6 s of CPU. More search is slower and no
// smaller (method 4: 222 KB in 2.5 s); method 6 at quality 100 saves 8 %
// more at 100 times the time.
constexpr int effortMethod = 1;
constexpr float effortQuality = 25;
// On large canvases trying every way costs far more than it saves.
constexpr std::int64_t minimizeLimit = 4 << 20; // pixels

// The longest a picture is handed to the encoder for at once: longer holds
// go as repeats of it, which it joins, since libwebp 1.2 fails on a frame
// longer than its 24-bit duration field.
constexpr std::int64_t longestHoldMs = 0x7FFFFF;

std::string encoderError(WebPAnimEncoder* encoder, const char* what)
{
    const char* reason = encoder ? WebPAnimEncoderGetError(encoder) : nullptr;
    return std::string(what) + (reason && *reason ? std::string(": ") + reason : std::string());
}

} // namespace

struct WebPWriter::State {
    std::FILE* file = nullptr;
    int width = 0;
    int height = 0;
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
    WebPPicture picture{}; // reused for every frame
    std::int64_t lastMs = -1;
    std::size_t added = 0;

    ~State() { close(); }

    // Shows the last picture until `untilMs`, in steps the encoder takes.
    bool hold(std::int64_t untilMs)
    {
        while (untilMs - lastMs > longestHoldMs) {
            lastMs += longestHoldMs;
            if (!WebPAnimEncoderAdd(encoder, &picture, static_cast<int>(lastMs), &config))
                return false;
        }
        return true;
    }

    void close()
    {
        WebPPictureFree(&picture);
        if (encoder)
            WebPAnimEncoderDelete(encoder);
        encoder = nullptr;
    }
};

WebPWriter::WebPWriter()
    : m(std::make_unique<State>())
{
}

WebPWriter::~WebPWriter() = default;

std::size_t WebPWriter::framesWritten() const
{
    return m->added;
}

void WebPWriter::open(std::FILE* file, int width, int height, int plays)
{
    if (m->encoder || m->file || !file)
        throw WriteError("the WebP writer is already open");
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        throw WriteError("a WebP canvas is 1 to " + std::to_string(maxSide) + " pixels wide and high, not "
            + std::to_string(width) + " × " + std::to_string(height));
    if (plays < 0 || plays > maxPlays)
        throw WriteError("a WebP plays 1 to " + std::to_string(maxPlays) + " times, or for ever");

    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&m->config) || !WebPPictureInit(&m->picture))
        throw WriteError("this system's libwebp does not match the one the tool was built with");
    options.anim_params.loop_count = plays;
    options.allow_mixed = 0; // lossless only: every pixel as drawn
    options.minimize_size = static_cast<std::int64_t>(width) * height <= minimizeLimit;
    m->config.lossless = 1;
    m->config.method = effortMethod;
    m->config.quality = effortQuality;
    if (!WebPValidateConfig(&m->config))
        throw WriteError("the WebP encoder refuses its settings");

    m->picture.use_argb = 1;
    m->picture.width = width;
    m->picture.height = height;
    if (!WebPPictureAlloc(&m->picture))
        throw WriteError("out of memory for a WebP picture of " + std::to_string(width) + " × " + std::to_string(height));
    m->encoder = WebPAnimEncoderNew(width, height, &options);
    if (!m->encoder) {
        m->close();
        throw WriteError("cannot start the WebP encoder (out of memory)");
    }
    m->file = file;
    m->width = width;
    m->height = height;
}

void WebPWriter::add(const scene::FrameBuffer& frame, std::int64_t atMs)
{
    if (!m->encoder)
        throw WriteError("the WebP writer is not open");
    if (frame.width() != m->width || frame.height() != m->height)
        throw WriteError("a picture of " + std::to_string(frame.width()) + " × " + std::to_string(frame.height())
            + " on a canvas of " + std::to_string(m->width) + " × " + std::to_string(m->height));
    if (m->added == 0 ? atMs != 0 : atMs <= m->lastMs)
        throw WriteError("pictures must start at 0 ms and each after the one before");
    if (atMs > maxLengthMs)
        throw WriteError("a WebP lasts at most " + std::to_string(maxLengthMs) + " ms");

    if (m->added > 0 && !m->hold(atMs))
        throw WriteError(encoderError(m->encoder, "cannot encode a WebP picture"));
    // 0x00RRGGBB to opaque ARGB.
    for (int y = 0; y < m->height; ++y) {
        const scene::Pixel* src = frame.row(y);
        std::uint32_t* dst = m->picture.argb + static_cast<std::size_t>(y) * m->picture.argb_stride;
        for (int x = 0; x < m->width; ++x)
            dst[x] = 0xFF000000u | (src[x] & 0xFFFFFFu);
    }
    if (!WebPAnimEncoderAdd(m->encoder, &m->picture, static_cast<int>(atMs), &m->config))
        throw WriteError(encoderError(m->encoder, "cannot encode a WebP picture"));
    m->lastMs = atMs;
    ++m->added;
}

void WebPWriter::finish(std::int64_t endMs)
{
    if (!m->encoder)
        throw WriteError("the WebP writer is not open");
    if (m->added == 0) {
        m->close();
        throw WriteError("a WebP needs at least one picture");
    }
    if (endMs <= m->lastMs)
        endMs = m->lastMs + 1;
    if (endMs > maxLengthMs) {
        m->close();
        throw WriteError("a WebP lasts at most " + std::to_string(maxLengthMs) + " ms");
    }
    WebPData data;
    WebPDataInit(&data);
    std::string failure;
    if (!m->hold(endMs) || !WebPAnimEncoderAdd(m->encoder, nullptr, static_cast<int>(endMs), nullptr))
        failure = encoderError(m->encoder, "cannot end the WebP");
    else if (!WebPAnimEncoderAssemble(m->encoder, &data))
        failure = encoderError(m->encoder, "cannot assemble the WebP");
    m->close();
    if (failure.empty()) {
        errno = 0;
        if (std::fwrite(data.bytes, 1, data.size, m->file) != data.size || std::fflush(m->file) != 0)
            failure = std::strerror(errno ? errno : EIO);
    }
    WebPDataClear(&data);
    if (!failure.empty())
        throw WriteError(failure);
}

} // namespace image

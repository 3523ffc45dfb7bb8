#include "tools/image/GifWriter.h"

#include "tools/image/WriteError.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <memory>

namespace image {

namespace {

constexpr int maxDelay = 0xFFFF; // the field is 16 bits of centiseconds

} // namespace

struct GifWriter::State {
    std::FILE* file = nullptr;
    GifFileType* gif = nullptr;
    int width = 0;
    int height = 0;

    // The palette: colours in increasing order, their indices by position.
    std::vector<scene::Pixel> colours;
    int transparent = NO_TRANSPARENT_COLOR;
    scene::Pixel cachedPixel = 0;
    int cachedIndex = -1;

    // The canvas as the frames so far leave it, as palette indices.
    std::vector<GifPixelType> canvas;

    // The last frame that changed something, compressed but not yet in the
    // file: its time grows while the frames after it change nothing.
    bool holding = false;
    std::vector<GifByteType> held;
    bool heldTransparency = false;
    long heldDelay = 0;
    bool pending = false;

    std::size_t written = 0;
    int writeErrno = 0; // the first failed write's reason
    bool failed = false;

    int indexOf(scene::Pixel p)
    {
        if (p == cachedPixel && cachedIndex >= 0)
            return cachedIndex;
        const auto it = std::lower_bound(colours.begin(), colours.end(), p);
        if (it == colours.end() || *it != p)
            return -1;
        cachedPixel = p;
        cachedIndex = static_cast<int>(it - colours.begin());
        return cachedIndex;
    }

    GifPixelType* canvasRow(std::int64_t y) { return canvas.data() + static_cast<std::size_t>(y) * width; }
};

namespace {

// giflib's output: straight to the file, or into the held frame's bytes.
int output(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* state = static_cast<GifWriter::State*>(gif->UserData);
    if (state->holding) {
        state->held.insert(state->held.end(), bytes, bytes + length);
        return length;
    }
    if (state->failed)
        return 0;
    errno = 0;
    if (std::fwrite(bytes, 1, static_cast<std::size_t>(length), state->file) != static_cast<std::size_t>(length)) {
        state->failed = true;
        state->writeErrno = errno ? errno : EIO;
        return 0;
    }
    return length;
}

// Why giflib or the file refused the last write.
std::string writeError(const GifWriter::State& state)
{
    if (state.writeErrno)
        return std::strerror(state.writeErrno);
    const char* reason = state.gif ? GifErrorString(state.gif->Error) : nullptr;
    return reason ? reason : "write error";
}

// The NETSCAPE2.0 loop count is how many times browsers repeat the
// animation after its first play, 0 for ever; without the block it plays
// once. So N plays are N - 1 repeats, and one play is no block at all.
bool putLoopCount(GifFileType* gif, int plays)
{
    if (plays == 1)
        return true;
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const int repeats = plays == 0 ? 0 : plays - 1;
    // Sub-block 1: the count, little-endian.
    const GifByteType count[] = {1, static_cast<GifByteType>(repeats & 0xFF), static_cast<GifByteType>(repeats >> 8)};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK
        && EGifPutExtensionBlock(gif, sizeof count, count) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool control(GifFileType* gif, int delay, int transparent)
{
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = transparent;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&gcb, extension);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
}

} // namespace

GifWriter::GifWriter()
    : m(std::make_unique<State>())
{
}

GifWriter::~GifWriter()
{
    if (m->gif) {
        m->holding = false;
        m->failed = true; // nothing more reaches the file
        int code = 0;
        EGifCloseFile(m->gif, &code);
    }
}

std::size_t GifWriter::framesWritten() const
{
    return m->written;
}

void GifWriter::open(std::FILE* file, int width, int height, const GifPalette& palette, int plays)
{
    if (m->gif || !file)
        throw WriteError("the GIF writer is already open");
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        throw WriteError("a GIF canvas is 1 to 65535 pixels wide and high");
    if (plays < 0 || plays > maxPlays)
        throw WriteError("a GIF plays 1 to " + std::to_string(maxPlays) + " times, or for ever");
    m->colours.assign(palette.colours().begin(), palette.colours().end());
    std::vector<GifColorType> entries;
    for (scene::Pixel p : m->colours)
        entries.push_back(
            {static_cast<GifByteType>(p >> 16), static_cast<GifByteType>(p >> 8), static_cast<GifByteType>(p)});
    if (entries.size() < 256) {
        m->transparent = static_cast<int>(entries.size());
        entries.push_back({0, 0, 0});
    }
    int bitsPerPixel = 1;
    while ((std::size_t(1) << bitsPerPixel) < entries.size())
        ++bitsPerPixel;
    entries.resize(std::size_t(1) << bitsPerPixel, GifColorType{0, 0, 0});

    m->file = file;
    m->width = width;
    m->height = height;
    int code = 0;
    m->gif = EGifOpen(m.get(), output, &code);
    if (!m->gif)
        throw WriteError(std::string("cannot start the GIF: ") + GifErrorString(code));
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
        GifMakeMapObject(static_cast<int>(entries.size()), entries.data()), GifFreeMapObject);
    EGifSetGifVersion(m->gif, true);
    if (!map || EGifPutScreenDesc(m->gif, width, height, 8, 0, map.get()) != GIF_OK || !putLoopCount(m->gif, plays))
        throw WriteError(writeError(*m));
    m->canvas.assign(static_cast<std::size_t>(width) * height, 0);
}
namespace {

// The bounding box of the pixels that `frame` changes on the canvas; empty
// when it changes nothing. False when a pixel is not in the palette.
bool changedPart(GifWriter::State& state, const GifFrame& frame, scene::Rect& changed)
{
    changed = {};
    const auto width = static_cast<std::size_t>(frame.rect.width());
    for (std::int64_t y = 0; y < frame.rect.height(); ++y) {
        const GifPixelType* dst = state.canvasRow(frame.rect.top + y) + frame.rect.left;
        const scene::Pixel* src = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        std::int64_t first = -1;
        std::int64_t last = -1;
        for (std::size_t x = 0; x < width; ++x) {
            const int index = state.indexOf(src[x]);
            if (index < 0)
                return false;
            if (dst[x] != index) {
                if (first < 0)
                    first = static_cast<std::int64_t>(x);
                last = static_cast<std::int64_t>(x);
            }
        }
        if (first >= 0)
            changed = changed.united({frame.rect.left + first, frame.rect.top + y, frame.rect.left + last + 1,
                frame.rect.top + y + 1});
    }
    return true;
}

// Compresses the part `rect` of `frame` into the held bytes and draws it on
// the canvas; unchanged pixels in there may be written transparent.
bool compress(GifWriter::State& state, const GifFrame& frame, const scene::Rect& rect, bool transparency)
{
    state.held.clear();
    state.holding = true;
    state.heldTransparency = transparency;
    const int width = static_cast<int>(rect.width());
    bool ok = EGifPutImageDesc(state.gif, static_cast<int>(rect.left), static_cast<int>(rect.top), width,
                  static_cast<int>(rect.height()), false, nullptr)
        == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    int previous = -1; // the last index written, rows running on
    const auto frameWidth = static_cast<std::size_t>(frame.rect.width());
    for (auto y = rect.top; ok && y < rect.bottom; ++y) {
        GifPixelType* dst = state.canvasRow(y) + rect.left;
        const scene::Pixel* src = frame.pixels.data() + static_cast<std::size_t>(y - frame.rect.top) * frameWidth
            + (rect.left - frame.rect.left);
        for (int x = 0; x < width; ++x) {
            const auto color = static_cast<GifPixelType>(state.indexOf(src[x]));
            // An unchanged pixel may take either its colour or transparency:
            // whichever goes on the run before it makes the longer strings
            // for the compressor.
            if (transparency && dst[x] == color && previous != color)
                line[x] = static_cast<GifPixelType>(state.transparent);
            else
                line[x] = color;
            previous = line[x];
            dst[x] = color;
        }
        ok = EGifPutLine(state.gif, line.data(), width) == GIF_OK;
    }
    state.holding = false;
    state.pending = ok;
    return ok;
}

// Writes the held frame with its time, now that it is known. Time beyond
// what one frame can hold goes to one-pixel frames that repeat what is there.
bool writeHeld(GifWriter::State& state)
{
    if (!state.pending)
        return true;
    state.pending = false;
    const int delay = static_cast<int>(std::min<long>(state.heldDelay, maxDelay));
    if (!control(state.gif, delay, state.heldTransparency ? state.transparent : NO_TRANSPARENT_COLOR)
        || output(state.gif, state.held.data(), static_cast<int>(state.held.size()))
            != static_cast<int>(state.held.size()))
        return false;
    ++state.written;
    for (long rest = state.heldDelay - delay; rest > 0;) {
        const int part = static_cast<int>(std::min<long>(rest, maxDelay));
        GifPixelType pixel = state.canvas.front();
        if (!control(state.gif, part, NO_TRANSPARENT_COLOR) || EGifPutImageDesc(state.gif, 0, 0, 1, 1, false, nullptr) != GIF_OK
            || EGifPutLine(state.gif, &pixel, 1) != GIF_OK)
            return false;
        ++state.written;
        rest -= part;
    }
    return true;
}

} // namespace

void GifWriter::add(const GifFrame& frame)
{
    if (!m->gif)
        throw WriteError("the GIF writer is not open");
    const scene::Rect canvas{0, 0, m->width, m->height};
    const bool first = m->written == 0 && !m->pending;
    if (frame.rect.empty() || !canvas.contains(frame.rect)
        || frame.pixels.size() != static_cast<std::size_t>(frame.rect.width() * frame.rect.height())
        || frame.delay < 0) {
        throw WriteError("a frame lies outside the canvas or has no pixels");
    }
    if (first && frame.rect != canvas)
        throw WriteError("the first frame must cover the whole canvas");
    scene::Rect changed = frame.rect;
    if (!first && !changedPart(*m, frame, changed))
        throw WriteError("a frame has a colour that is not in the palette");
    if (first && std::any_of(frame.pixels.begin(), frame.pixels.end(), [this](scene::Pixel p) { return m->indexOf(p) < 0; }))
        throw WriteError("a frame has a colour that is not in the palette");
    if (changed.empty()) {
        m->heldDelay += frame.delay;
        return;
    }
    if (!writeHeld(*m) || !compress(*m, frame, changed, !first && m->transparent != NO_TRANSPARENT_COLOR))
        throw WriteError(writeError(*m));
    m->heldDelay = frame.delay;
}

void GifWriter::finish()
{
    if (!m->gif)
        throw WriteError("the GIF writer is not open");
    // The file is closed whatever happened; the first failure is the reason.
    std::string failure;
    if (!m->pending && m->written == 0)
        failure = "a GIF needs at least one frame";
    else if (!writeHeld(*m))
        failure = writeError(*m);
    int code = 0;
    if (EGifCloseFile(m->gif, &code) != GIF_OK && failure.empty())
        failure = m->writeErrno ? std::strerror(m->writeErrno) : GifErrorString(code);
    m->gif = nullptr;
    if (!failure.empty())
        throw WriteError(failure);
}

} // namespace image

#include "tools/image/Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace image {

namespace {

constexpr int maxDelay = 0xFFFF; // the field is 16 bits of centiseconds

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

bool validFrames(const Animation& animation, std::string* error)
{
    if (animation.width <= 0 || animation.height <= 0 || animation.width > 0xFFFF || animation.height > 0xFFFF) {
        setError(error, "a GIF canvas is 1 to 65535 pixels wide and high");
        return false;
    }
    const scene::Rect canvas{0, 0, animation.width, animation.height};
    if (animation.frames.empty() || animation.frames.front().rect != canvas) {
        setError(error, "the first frame must cover the whole canvas");
        return false;
    }
    for (const GifFrame& frame : animation.frames) {
        if (frame.rect.empty() || !canvas.contains(frame.rect)
            || frame.pixels.size() != static_cast<std::size_t>(frame.rect.width() * frame.rect.height())
            || frame.delay < 0) {
            setError(error, "a frame lies outside the canvas or has no pixels");
            return false;
        }
    }
    return true;
}

// Draws the frame onto the canvas; true when any pixel changed.
bool compose(scene::FrameBuffer& canvas, const GifFrame& frame)
{
    bool changed = false;
    const auto width = static_cast<std::size_t>(frame.rect.width());
    for (std::int64_t y = 0; y < frame.rect.height(); ++y) {
        scene::Pixel* dst = canvas.row(static_cast<int>(frame.rect.top + y)) + frame.rect.left;
        const scene::Pixel* src = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            changed = changed || dst[x] != src[x];
            dst[x] = src[x];
        }
    }
    return changed;
}

// The bounding box of the pixels that `frame` changes on `canvas`.
scene::Rect changedPart(const scene::FrameBuffer& canvas, const GifFrame& frame)
{
    scene::Rect changed;
    const auto width = static_cast<std::size_t>(frame.rect.width());
    for (std::int64_t y = 0; y < frame.rect.height(); ++y) {
        const scene::Pixel* dst = canvas.row(static_cast<int>(frame.rect.top + y)) + frame.rect.left;
        const scene::Pixel* src = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) {
            if (dst[x] != src[x]) {
                const std::int64_t cx = frame.rect.left + static_cast<std::int64_t>(x);
                changed = changed.united({cx, frame.rect.top + y, cx + 1, frame.rect.top + y + 1});
            }
        }
    }
    return changed;
}

// What is written: a frame that changes nothing adds its time to the one
// before instead of appearing itself.
struct PlannedFrame {
    std::size_t index;
    long delay;
};

std::vector<PlannedFrame> plan(const Animation& animation)
{
    std::vector<PlannedFrame> planned;
    scene::FrameBuffer canvas(animation.width, animation.height);
    for (std::size_t i = 0; i < animation.frames.size(); ++i) {
        const GifFrame& frame = animation.frames[i];
        if (compose(canvas, frame) || planned.empty())
            planned.push_back({i, frame.delay});
        else
            planned.back().delay += frame.delay;
    }
    return planned;
}

struct Palette {
    std::map<scene::Pixel, GifPixelType> index;
    std::vector<GifColorType> colors;
    int transparent = NO_TRANSPARENT_COLOR;
    int bitsPerPixel = 1;
};

// Every colour that occurs, in a fixed order, plus a transparent entry when
// there is room for one.
bool makePalette(const Animation& animation, Palette& palette, std::string* error)
{
    for (const GifFrame& frame : animation.frames) {
        for (scene::Pixel p : frame.pixels)
            palette.index.emplace(p, 0);
    }
    if (palette.index.size() > 256) {
        setError(error, "the animation has " + std::to_string(palette.index.size())
                + " colours; a GIF palette holds 256");
        return false;
    }
    for (auto& [pixel, index] : palette.index) {
        index = static_cast<GifPixelType>(palette.colors.size());
        palette.colors.push_back({static_cast<GifByteType>(pixel >> 16), static_cast<GifByteType>(pixel >> 8),
            static_cast<GifByteType>(pixel)});
    }
    if (palette.colors.size() < 256) {
        palette.transparent = static_cast<int>(palette.colors.size());
        palette.colors.push_back({0, 0, 0});
    }
    while ((std::size_t(1) << palette.bitsPerPixel) < palette.colors.size())
        ++palette.bitsPerPixel;
    palette.colors.resize(std::size_t(1) << palette.bitsPerPixel, GifColorType{0, 0, 0});
    return true;
}

class GifWriter {
public:
    GifWriter(GifFileType* gif, const Palette& palette)
        : m_gif(gif)
        , m_palette(palette)
    {
    }

    bool loopForEver()
    {
        static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType loop[] = {1, 0, 0}; // sub-block 1: repeat count 0, for ever
        return EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
            && EGifPutExtensionBlock(m_gif, sizeof application, application) == GIF_OK
            && EGifPutExtensionBlock(m_gif, sizeof loop, loop) == GIF_OK
            && EGifPutExtensionTrailer(m_gif) == GIF_OK;
    }

    // Writes `frame` over `canvas` (and onto it): only the part where it
    // changes something, and in there unchanged pixels transparent.
    bool put(scene::FrameBuffer& canvas, const GifFrame& frame, int delay, bool first)
    {
        const scene::Rect rect = first ? frame.rect : changedPart(canvas, frame);
        const bool transparency = !first && m_palette.transparent != NO_TRANSPARENT_COLOR;
        if (!control(delay, transparency ? m_palette.transparent : NO_TRANSPARENT_COLOR))
            return false;
        const int width = static_cast<int>(rect.width());
        if (EGifPutImageDesc(m_gif, static_cast<int>(rect.left), static_cast<int>(rect.top), width,
                static_cast<int>(rect.height()), false, nullptr)
            != GIF_OK)
            return false;
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        int previous = -1; // the last index written, rows running on
        const auto frameWidth = static_cast<std::size_t>(frame.rect.width());
        for (auto y = rect.top; y < rect.bottom; ++y) {
            scene::Pixel* dst = canvas.row(static_cast<int>(y)) + rect.left;
            const scene::Pixel* src = frame.pixels.data() + static_cast<std::size_t>(y - frame.rect.top) * frameWidth
                + (rect.left - frame.rect.left);
            for (int x = 0; x < width; ++x) {
                const GifPixelType color = m_palette.index.at(src[x]);
                // An unchanged pixel may take either its colour or
                // transparency: whichever goes on the run before it makes
                // the longer strings for the compressor.
                if (transparency && dst[x] == src[x] && previous != color)
                    line[x] = static_cast<GifPixelType>(m_palette.transparent);
                else
                    line[x] = color;
                previous = line[x];
                dst[x] = src[x];
            }
            if (EGifPutLine(m_gif, line.data(), width) != GIF_OK)
                return false;
        }
        return true;
    }

    // Time beyond what one frame can hold goes to one-pixel frames that
    // repeat what is there.
    bool hold(const scene::FrameBuffer& canvas, long delay)
    {
        while (delay > 0) {
            const int part = static_cast<int>(std::min<long>(delay, maxDelay));
            GifPixelType pixel = m_palette.index.at(canvas.pixel(0, 0));
            if (!control(part, NO_TRANSPARENT_COLOR) || EGifPutImageDesc(m_gif, 0, 0, 1, 1, false, nullptr) != GIF_OK
                || EGifPutLine(m_gif, &pixel, 1) != GIF_OK)
                return false;
            delay -= part;
        }
        return true;
    }

private:
    bool control(int delay, int transparent)
    {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = delay;
        gcb.TransparentColor = transparent;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&gcb, extension);
        return EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }

    GifFileType* m_gif;
    const Palette& m_palette;
};

bool writeFrames(GifFileType* gif, const Animation& animation, const Palette& palette)
{
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
        GifMakeMapObject(static_cast<int>(palette.colors.size()), palette.colors.data()), GifFreeMapObject);
    if (!map)
        return false;
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, animation.width, animation.height, 8, 0, map.get()) != GIF_OK)
        return false;
    GifWriter writer(gif, palette);
    if (!writer.loopForEver())
        return false;
    scene::FrameBuffer canvas(animation.width, animation.height);
    bool first = true;
    for (const PlannedFrame& p : plan(animation)) {
        const int delay = static_cast<int>(std::min<long>(p.delay, maxDelay));
        if (!writer.put(canvas, animation.frames[p.index], delay, first) || !writer.hold(canvas, p.delay - delay))
            return false;
        first = false;
    }
    return true;
}

} // namespace

bool writeGif(const Animation& animation, const std::string& path, std::string* error)
{
    if (!validFrames(animation, error))
        return false;
    Palette palette;
    if (!makePalette(animation, palette, error))
        return false;
    int code = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &code);
    if (!gif) {
        setError(error, "cannot write " + path + ": " + GifErrorString(code));
        return false;
    }
    bool ok = writeFrames(gif, animation, palette);
    if (!ok)
        code = gif->Error;
    int closeCode = 0;
    if (EGifCloseFile(gif, &closeCode) != GIF_OK && ok) {
        ok = false;
        code = closeCode;
    }
    if (!ok) {
        std::remove(path.c_str());
        const char* reason = GifErrorString(code);
        setError(error, "cannot write " + path + ": " + (reason ? reason : "write error"));
    }
    return ok;
}

namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int code = 0;
        DGifCloseFile(gif, &code);
    }
};

scene::Pixel pixelOf(const GifColorType& c)
{
    return (scene::Pixel(c.Red) << 16) | (scene::Pixel(c.Green) << 8) | c.Blue;
}

void fill(scene::FrameBuffer& canvas, const scene::Rect& rect, scene::Pixel p)
{
    const scene::Rect r = rect.intersected(canvas.bounds());
    for (auto y = r.top; y < r.bottom; ++y) {
        for (auto x = r.left; x < r.right; ++x)
            canvas.setPixel(static_cast<int>(x), static_cast<int>(y), p);
    }
}

} // namespace

bool readGif(const std::string& path, DecodedGif& result, const GifFrameVisitor& onFrame, std::string* error)
{
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &code));
    if (!gif) {
        setError(error, "cannot read " + path + ": " + GifErrorString(code));
        return false;
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        setError(error, "cannot read " + path + ": " + GifErrorString(gif->Error));
        return false;
    }
    result = DecodedGif{};
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    const ColorMapObject* global = gif->SColorMap;
    const scene::Pixel background
        = global && gif->SBackGroundColor < global->ColorCount ? pixelOf(global->Colors[gif->SBackGroundColor]) : 0;
    scene::FrameBuffer canvas(result.width, result.height);
    fill(canvas, canvas.bounds(), background);
    scene::FrameBuffer saved;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock gcb{0, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), i, &gcb);
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : global;
        if (!map) {
            setError(error, path + ": frame " + std::to_string(i) + " has no colour map");
            return false;
        }
        const scene::Rect rect = scene::Rect::fromBox(desc.Left, desc.Top, desc.Width, desc.Height);
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            saved = canvas;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
                if (index == gcb.TransparentColor)
                    continue;
                if (index >= map->ColorCount) {
                    setError(error, path + ": frame " + std::to_string(i) + " uses a colour beyond its map");
                    return false;
                }
                if (canvas.bounds().contains(desc.Left + x, desc.Top + y))
                    canvas.setPixel(desc.Left + x, desc.Top + y, pixelOf(map->Colors[index]));
            }
        }
        result.frames.push_back({rect, gcb.DelayTime, gcb.DisposalMode});
        if (onFrame)
            onFrame(static_cast<std::size_t>(i), canvas);
        if (i == gif->ImageCount - 1)
            result.last = canvas;
        // What the frame leaves for the next one.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            fill(canvas, rect, background);
        else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            canvas = saved;
    }
    if (gif->ImageCount == 0)
        result.last = canvas;
    return true;
}

} // namespace image

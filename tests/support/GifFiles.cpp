/*
 * Turns recorded frames into a GIF file and composes a GIF file back into full canvases. Writing
 * goes from a GifCollector's frames through a palette built over the whole animation to a
 * temporary file that is renamed at the end. Reading loads the file with giflib, then for each
 * frame draws onto one shared canvas, reports it to the visitor and applies the frame's disposal
 * before the next. Failures in writing surface as image::WriteError, those in reading as
 * codec::DecodeError, both with the path in the message.
 */
#include "GifFiles.h"

#include "codec/DecodeError.h"
#include "tools/image/ColourSet.h"
#include "tools/image/WriteError.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace testing_support {

// The recorder's callback moves frames into m_animation, which is declared before the recorder and
// so exists first. The callback holds `this`, so the collector must stay at its address while
// recording.
GifCollector::GifCollector(const scene::FrameBuffer& frame, app::Time origin, int scale)
    : m_animation{frame.width() * scale, frame.height() * scale, {}}
    , m_recorder(frame, scale, origin, [this](GifFrame&& f) { m_animation.frames.push_back(std::move(f)); })
{
}

Animation GifCollector::finish(app::Time end)
{
    // The recorder is finished first, because it may still hand over frames through the callback.
    // The animation is then moved out, so this is called once.
    m_recorder.finish(end);
    return std::move(m_animation);
}

void writeGif(const Animation& animation, const std::string& path)
{
    const auto fail = [&path](const std::string& reason) {
        throw image::WriteError("cannot write " + path + ": " + reason);
    };
    // The palette is settled before any file is opened, so too many colours end the call with the
    // disk untouched.
    image::ColourSet colours;
    for (const GifFrame& frame : animation.frames)
        colours.add(frame.pixels);
    image::GifPalette palette;
    try {
        palette = colours.palette();
    } catch (const image::WriteError& e) {
        fail(e.what());
    }
    image::GifWriter writer;
    // Written beside the target and renamed over it only when whole.
    const std::string temporary = path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        fail(std::strerror(errno));
    // A writer's error is kept rather than passed on at once, so that the file is closed and the
    // temporary removed before the throw.
    std::string reason;
    try {
        writer.open(file, animation.width, animation.height, palette);
        for (const GifFrame& frame : animation.frames)
            writer.add(frame);
        writer.finish();
    } catch (const image::WriteError& e) {
        reason = e.what();
    }
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    // The tests run in this order so that the rename happens only after a clean write and a
    // successful close.
    if (!reason.empty() || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved at once, since removing the temporary file may change errno.
        const int code = errno;
        std::remove(temporary.c_str());
        fail(reason.empty() ? std::strerror(code) : reason);
    }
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
    // Packs as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000.
    return (scene::Pixel(c.Red) << 16) | (scene::Pixel(c.Green) << 8) | c.Blue;
}

void fill(scene::FrameBuffer& canvas, const scene::Rect& rect, scene::Pixel p)
{
    // Clipped first, because a frame's rectangle may reach beyond the canvas.
    const scene::Rect r = rect.intersected(canvas.bounds());
    for (auto y = r.top; y < r.bottom; ++y) {
        for (auto x = r.left; x < r.right; ++x)
            canvas.setPixel(static_cast<int>(x), static_cast<int>(y), p);
    }
}

using GifFile = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void unreadable(const std::string& why)
{
    throw codec::DecodeError(codec::Fault::Invalid, why);
}

// The whole file read into memory.
GifFile slurp(const std::string& path)
{
    int code = 0;
    GifFile gif(DGifOpenFileName(path.c_str(), &code));
    // Without a handle the error is in `code`; once the file is open, giflib keeps it in the
    // handle.
    if (!gif)
        unreadable("cannot read " + path + ": " + GifErrorString(code));
    if (DGifSlurp(gif.get()) != GIF_OK)
        unreadable("cannot read " + path + ": " + GifErrorString(gif->Error));
    return gif;
}

// The canvas before the first frame, and what a frame disposed to the
// background leaves behind.
scene::Pixel backgroundOf(const GifFileType& gif)
{
    const ColorMapObject* global = gif.SColorMap;
    // Falls back to 0, black, when there is no global map or the index lies outside it.
    return global && gif.SBackGroundColor < global->ColorCount ? pixelOf(global->Colors[gif.SBackGroundColor]) : 0;
}

// Draws one frame over the canvas, leaving the pixels of its transparent
// index as they are. Returns what is wrong with the frame, or "".
std::string drawFrame(const SavedImage& image, const ColorMapObject* global, int transparent, scene::FrameBuffer& canvas)
{
    const GifImageDesc& desc = image.ImageDesc;
    // A frame's own map takes precedence over the global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : global;
    if (!map)
        return "has no colour map";
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const int index = image.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
            // Tested before the range check, so a transparent index may lie beyond the map.
            // NO_TRANSPARENT_COLOR is negative and matches no index.
            if (index == transparent)
                continue;
            if (index >= map->ColorCount)
                return "uses a colour beyond its map";
            if (canvas.bounds().contains(desc.Left + x, desc.Top + y))
                canvas.setPixel(desc.Left + x, desc.Top + y, pixelOf(map->Colors[index]));
        }
    }
    return "";
}

// What a frame leaves for the next one: its rectangle cleared to the
// background, the canvas as it was before the frame, or the frame itself.
void dispose(int disposal, const scene::Rect& rect, scene::Pixel background, const scene::FrameBuffer& saved,
    scene::FrameBuffer& canvas)
{
    if (disposal == DISPOSE_BACKGROUND)
        fill(canvas, rect, background);
    else if (disposal == DISPOSE_PREVIOUS)
        canvas = saved;
}

// The loop count of the NETSCAPE2.0 application block before the first
// frame, or -1 when there is none.
int loopCountOf(const GifFileType& gif)
{
    if (gif.ImageCount == 0)
        return -1;
    const SavedImage& first = gif.SavedImages[0];
    // The application block and its data block are neighbours, so pairs are examined. The length
    // is checked before the bytes are compared, which keeps memcmp within the block.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& application = first.ExtensionBlocks[i];
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        if (application.Function == APPLICATION_EXT_FUNC_CODE && application.ByteCount == 11
            && std::memcmp(application.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 && data.Bytes[0] == 1)
            return data.Bytes[1] | (data.Bytes[2] << 8);
    }
    return -1;
}

} // namespace

void readGif(const std::string& path, DecodedGif& result, const GifFrameVisitor& onFrame)
{
    const GifFile gif = slurp(path);
    // Clears what an earlier read left in the caller's object; a file that cannot be loaded leaves
    // it as it was.
    result = DecodedGif{};
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.loopCount = loopCountOf(*gif);
    const scene::Pixel background = backgroundOf(*gif);
    scene::FrameBuffer canvas(result.width, result.height);
    fill(canvas, canvas.bounds(), background);
    scene::FrameBuffer saved;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // These defaults stand for a frame without a graphics control block: no delay, no
        // disposal, nothing transparent.
        GraphicsControlBlock gcb{0, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif.get(), i, &gcb);
        // The copy must precede drawing, as it is what the disposal below puts back.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            saved = canvas;
        const std::string problem = drawFrame(image, gif->SColorMap, gcb.TransparentColor, canvas);
        if (!problem.empty())
            unreadable(path + ": frame " + std::to_string(i) + " " + problem);
        const GifImageDesc& desc = image.ImageDesc;
        const scene::Rect rect = scene::Rect::fromBox(desc.Left, desc.Top, desc.Width, desc.Height);
        // Added before the visitor runs, so the visitor finds the current frame's entry at the
        // back of the list.
        result.frames.push_back({rect, gcb.DelayTime, gcb.DisposalMode});
        if (onFrame)
            onFrame(static_cast<std::size_t>(i), canvas);
        // Taken before the disposal, which could wipe the last frame off the canvas.
        if (i == gif->ImageCount - 1)
            result.last = canvas;
        dispose(gcb.DisposalMode, rect, background, saved, canvas);
    }
    if (gif->ImageCount == 0)
        result.last = canvas;
}

} // namespace testing_support

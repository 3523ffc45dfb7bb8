// Peak memory of the exporters on a synthetic story: a frame of the
// program's size at 96 or 960 dpi, a box moving over it in 10 ms steps, each
// step given to the writer as it is made. Each run is a child process of its
// own, so that its peak (ru_maxrss) is its alone; the story is run at two
// lengths to show that the peak does not grow with it.
//
//   prechod-export-memory [FORMAT…]   (gif webm mp4 mkv; all by default)
#include "tools/image/AtomicOutput.h"
#include "tools/image/Gif.h"
#include "tools/image/Video.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr scene::Pixel colours[] = {0x008000, 0xFF0000, 0xFFFF00, 0xC0C0C0, 0x000000};

void paintBox(scene::FrameBuffer& frame, const scene::Rect& r, scene::Pixel p)
{
    for (auto y = r.top; y < r.bottom; ++y)
        for (auto x = r.left; x < r.right; ++x)
            frame.setPixel(int(x), int(y), p);
}

// The box of step i at `scale` (1 at 96 dpi).
scene::Rect boxOf(int i, int width, int height, int scale)
{
    const int w = 60 * scale;
    const int h = 20 * scale;
    const int x = (i * 7 * scale) % (width - w);
    const int y = ((i / 50) * 13 * scale) % (height - h);
    return scene::Rect::fromBox(x, y, w, h);
}

bool runGif(const std::string& path, int width, int height, int scale, int steps, std::string* error)
{
    image::AtomicOutput out;
    if (!out.open(path, error))
        return false;
    scene::FrameBuffer frame(width, height, scene::clGreen);
    image::GifWriter writer;
    if (!writer.open(out.file(), width, height, std::vector<scene::Pixel>(std::begin(colours), std::end(colours)), error))
        return false;
    if (!writer.add({frame.bounds(), frame.pixels(), 100}, error))
        return false;
    for (int i = 1; i <= steps; ++i) {
        const scene::Rect r = boxOf(i, width, height, scale).united(boxOf(i - 1, width, height, scale));
        paintBox(frame, boxOf(i - 1, width, height, scale), colours[0]);
        paintBox(frame, boxOf(i, width, height, scale), colours[1 + i % 4]);
        // What the recorder hands over: a copy of the redrawn box.
        image::GifFrame f{r, {}, 2};
        for (auto y = r.top; y < r.bottom; ++y)
            f.pixels.insert(f.pixels.end(), frame.row(int(y)) + r.left, frame.row(int(y)) + r.right);
        if (!writer.add(f, error))
            return false;
    }
    return writer.finish(error) && out.commit(error);
}

bool runVideo(const std::string& path, image::VideoFormat format, int width, int height, int scale, int steps,
    std::string* error)
{
    image::AtomicOutput out;
    if (!out.open(path, error))
        return false;
    scene::FrameBuffer frame(width, height, scene::clGreen);
    image::VideoWriter writer;
    if (!writer.open(out.file(), format, width, height, error) || !writer.add(frame, 0, error))
        return false;
    for (int i = 1; i <= steps; ++i) {
        paintBox(frame, boxOf(i - 1, width, height, scale), colours[0]);
        paintBox(frame, boxOf(i, width, height, scale), colours[1 + i % 4]);
        if (!writer.add(frame, 10 * i, error))
            return false;
    }
    return writer.finish(10 * steps + 1000, error) && out.commit(error);
}

struct Result {
    bool ok = false;
    long peakKb = 0;
    double seconds = 0;
};

Result measure(const std::string& format, int dpi, int steps)
{
    const int scale = dpi / 96;
    const int width = 536 * scale;
    const int height = 403 * scale;
    const std::string path = "/tmp/prechod-export-memory." + format;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::string error;
        const bool ok = format == "gif"
            ? runGif(path, width, height, scale, steps, &error)
            : runVideo(path, *image::videoFormatFor(path), width, height, scale, steps, &error);
        if (!ok)
            std::fprintf(stderr, "%s: %s\n", format.c_str(), error.c_str());
        std::remove(path.c_str());
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Result r;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.peakKb = usage.ru_maxrss;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> formats(argv + 1, argv + argc);
    if (formats.empty())
        formats = {"gif", "webm", "mp4", "mkv"};
    std::printf("%-5s %4s %6s %10s %8s\n", "kind", "dpi", "steps", "peak MB", "seconds");
    bool ok = true;
    for (const std::string& format : formats) {
        for (int dpi : {96, 960}) {
            // Videos at 960 dpi take seconds a picture: fewer steps there.
            const int base = dpi == 96 ? 1000 : format == "gif" ? 400 : 8;
            for (int steps : {base, 4 * base}) {
                const Result r = measure(format, dpi, steps);
                ok = ok && r.ok;
                std::printf("%-5s %4d %6d %10.1f %8.2f%s\n", format.c_str(), dpi, steps, r.peakKb / 1024.0, r.seconds,
                    r.ok ? "" : "  FAILED");
                std::fflush(stdout);
            }
        }
    }
    return ok ? 0 : 1;
}

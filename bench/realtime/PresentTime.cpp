// How long the loop is kept by handing a redraw to the X server, on a real
// display: the program's presenter through shared memory and through plain
// XPutImage, and SDL's window surface (SDL_UpdateWindowSurfaceRects, which
// waits for the server) for comparison. Each present is timed alone, with
// a pause after it like the story's (the server has read it before the
// next), for a full window, the aeroplane's step and the walker's step.
//
//   prechod-present-time [COUNT]   (default 2000 presents per case)
#include "Stats.h"

#include "platform/x11/X11Presenter.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace {

constexpr int kWidth = 536;
constexpr int kHeight = 403;

using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    scene::Rect rect;
};

const Case kCases[] = {
    {"full window 536 x 403", {0, 0, kWidth, kHeight}},
    {"aeroplane step 316 x 403", {110, 0, 426, kHeight}},
    {"walker step 46 x 80", {200, 160, 246, 240}},
};

// Times `present` COUNT times, pausing 3 ms after each.
void measure(const char* what, const Case& c, int count, const std::function<void(const scene::Rect&)>& present)
{
    std::vector<std::int64_t> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto before = Clock::now();
        present(c.rect);
        times.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - before).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    char label[128];
    std::snprintf(label, sizeof label, "%s, %s", what, c.name);
    bench::printLateness(label, times);
}

void measurePresenter(Display* display, platform::x11::X11Presenter::Transport transport, int count)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);
    {
        platform::x11::X11Presenter presenter(display, window, transport);
        // A present that waited for the server sent one request more than
        // its one put: the round trip of XSync (only a shared put is one
        // request; the copied ones never wait).
        unsigned long long waits = 0;
        scene::FrameBuffer frame(kWidth, kHeight, scene::clGreen);
        // The first present sets up the shared buffers (and waits for the
        // server to attach them): the window's first picture, not timed.
        presenter.present(frame, scene::Region(frame.bounds()));
        XSync(display, False);
        const char* name = presenter.transport() == platform::x11::X11Presenter::Transport::SharedMemory ? "shm" : "XPutImage";
        for (const Case& c : kCases) {
            measure(name, c, count, [&](const scene::Rect& r) {
                const unsigned long before = NextRequest(display);
                presenter.present(frame, scene::Region(r));
                if (presenter.transport() == platform::x11::X11Presenter::Transport::SharedMemory
                    && NextRequest(display) - before > 1)
                    ++waits;
                // The completions are taken as the program's loop takes them.
                presenter.takeCompletions();
            });
        }
        std::printf("%s: presents that had to wait for the server: %llu\n", name, waits);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
}

void measureSdlSurface(int count)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("SDL: %s\n", SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (surface) {
        scene::FrameBuffer frame(kWidth, kHeight, scene::clGreen);
        for (const Case& c : kCases) {
            measure("SDL surface", c, count, [&](const scene::Rect& r) {
                const int w = static_cast<int>(r.width());
                for (std::int64_t y = r.top; y < r.bottom; ++y)
                    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + r.left * 4,
                        frame.row(static_cast<int>(y)) + r.left, static_cast<std::size_t>(w) * 4);
                const SDL_Rect sr{static_cast<int>(r.left), static_cast<int>(r.top), w, static_cast<int>(r.height())};
                SDL_UpdateWindowSurfaceRects(window, &sr, 1);
            });
        }
    } else {
        std::printf("SDL: %s\n", SDL_GetError());
    }
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    Display* display = XOpenDisplay(nullptr);
    if (!display || count <= 0) {
        std::fprintf(stderr, "usage: prechod-present-time [COUNT], with a display\n");
        return 2;
    }
    measurePresenter(display, platform::x11::X11Presenter::Transport::SharedMemory, count);
    measurePresenter(display, platform::x11::X11Presenter::Transport::Copy, count);
    XCloseDisplay(display);
    measureSdlSurface(count);
    return 0;
}

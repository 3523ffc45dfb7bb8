// How long a program takes from exec to its first picture in its window:
// starts COMMAND, waits (without spinning) until a top-level window is
// mapped, then looks at one pixel of it every 0.25 ms until it has the
// given colour; prints the time since the fork, in ms, and ends the
// program with SIGTERM. The same probe times the program and a bare SDL
// window, so its own delays (the look's period, one round trip) weigh on
// both alike.
//
//   first-picture X Y RRGGBB COMMAND [ARG...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

std::int64_t nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The pixel at (x, y) of `window` as 0xRRGGBB, or -1 while it cannot be read.
long pixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const auto channel = [p](unsigned long mask) {
        const int shift = __builtin_ctzl(mask);
        return static_cast<long>((p & mask) >> shift) & 0xFF;
    };
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    return channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 | channel(visual->blue_mask);
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: first-picture X Y RRGGBB COMMAND [ARG...]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const long expected = std::strtol(argv[3], nullptr, 16);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first-picture: no display\n");
        return 1;
    }
    // A window may go before it is read: its errors are no news.
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const std::int64_t start = nowNs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[4], argv + 4);
        std::perror("exec");
        _exit(127);
    }
    // The window last mapped: a toolkit may map another one before the one
    // it draws in (SDL maps and unmaps a window of its own at start-up).
    Window window = 0;
    std::int64_t mapped = 0;
    const auto takeMaps = [&](bool wait) {
        while (wait ? !window : XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) {
                window = event.xmap.window;
                mapped = nowNs();
            } else if (event.type == UnmapNotify && event.xunmap.event == root && event.xunmap.window == window) {
                window = 0;
            }
        }
    };
    std::int64_t shown = 0;
    long seen = -1;
    while (!shown && nowNs() - start < 20'000'000'000) {
        takeMaps(true);
        takeMaps(false);
        if (!window)
            continue;
        seen = pixelAt(display, window, x, y);
        if (seen == expected)
            shown = nowNs();
        else
            usleep(250);
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    if (!shown) {
        std::fprintf(stderr, "first-picture: the pixel never became %06lx (it is %06lx)\n", expected, seen);
        return 1;
    }
    std::printf("mapped after %.3f ms, first picture after %.3f ms\n", (mapped - start) / 1e6, (shown - start) / 1e6);
    return 0;
}

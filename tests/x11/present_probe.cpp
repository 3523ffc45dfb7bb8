// Shows that the presenter never writes into pixels the X server has still
// to read. A second connection holds the server (XGrabServer), so nothing
// the probe sends is done yet; the probe presents frame A, asks the server
// to copy what the window then shows into a pixmap, presents B, and then C,
// which finds both shared buffers still waiting to be read. C must wait for
// the server (it is let go after a while) instead of writing into A's
// buffer: otherwise the server would read C's pixels for A, and the pixmap
// would hold C. Prints the transport, how long C took and how often a
// present had to wait; exits 1 when a picture is wrong. Where the server
// offers no shared memory, "shm" falls back to copies, as the program does.
//
//   present_probe shm|copy
#include "platform/x11/X11Presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// How many pixels of `drawable` differ from `pixel`.
int differing(Display* display, Drawable drawable, scene::Pixel pixel)
{
    XImage* image = XGetImage(display, drawable, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image)
        return kWidth * kHeight;
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            count += (XGetPixel(image, x, y) & 0xFFFFFF) != pixel;
    XDestroyImage(image);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    const bool shared = argc == 2 && !std::strcmp(argv[1], "shm");
    if (argc != 2 || (!shared && std::strcmp(argv[1], "copy"))) {
        std::fprintf(stderr, "usage: present_probe shm|copy\n");
        return 2;
    }
    // Closed last, after the presenter that uses the first one.
    const std::unique_ptr<Display, int (*)(Display*)> displayOwner(XOpenDisplay(nullptr), XCloseDisplay);
    const std::unique_ptr<Display, int (*)(Display*)> holderOwner(XOpenDisplay(nullptr), XCloseDisplay);
    Display* display = displayOwner.get();
    Display* holder = holderOwner.get();
    if (!display || !holder) {
        std::fprintf(stderr, "present_probe: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);

    using Transport = platform::x11::X11Presenter::Transport;
    platform::x11::X11Presenter presenter(display, window, shared ? Transport::SharedMemory : Transport::Copy);
    // A present that waited for the server sent one request more than its
    // puts: the round trip of XSync. (Only a shared put is one request a
    // rectangle; the copied ones never wait.)
    unsigned long long waits = 0;
    const auto present = [&](const scene::FrameBuffer& frame, const scene::Rect& r) {
        const unsigned long before = NextRequest(display);
        presenter.present(frame, scene::Region(r));
        if (presenter.transport() == Transport::SharedMemory && NextRequest(display) - before > 1)
            ++waits;
    };
    const scene::FrameBuffer a(kWidth, kHeight, scene::clRed);
    const scene::FrameBuffer b(kWidth, kHeight, scene::clLime);
    const scene::FrameBuffer c(kWidth, kHeight, scene::clBlue);
    const scene::Rect all = a.bounds();
    const scene::Rect part{8, 8, 40, 30};
    // Buffers are set up on the first present; so that the grab holds the
    // first shared put of A, not their set-up, one present goes before.
    presenter.present(c, scene::Region(all));
    XSync(display, False);

    const Pixmap snapshot = XCreatePixmap(display, window, kWidth, kHeight, DefaultDepth(display, screen));
    XGCValues values{};
    values.graphics_exposures = False;
    const GC gc = XCreateGC(display, window, GCGraphicsExposures, &values);

    XGrabServer(holder);
    XSync(holder, False);
    std::thread release([holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XUngrabServer(holder);
        XFlush(holder);
    });
    present(a, all);
    XCopyArea(display, window, snapshot, gc, 0, 0, kWidth, kHeight, 0, 0);
    present(b, part);
    const auto before = std::chrono::steady_clock::now();
    present(c, all);
    const auto took = std::chrono::steady_clock::now() - before;
    XSync(display, False);
    release.join();

    const int wrongInSnapshot = differing(display, snapshot, scene::toPixel(scene::clRed));
    const int wrongInWindow = differing(display, window, scene::toPixel(scene::clBlue));
    const bool sharedUsed = presenter.transport() == Transport::SharedMemory;
    std::printf("transport %s, third present %.1f ms, waits %llu, wrong pixels: %d in A's snapshot, %d in the window\n",
        sharedUsed ? "shm" : "copy", std::chrono::duration<double, std::milli>(took).count(),
        waits, wrongInSnapshot, wrongInWindow);
    XFreePixmap(display, snapshot);
    XFreeGC(display, gc);
    return wrongInSnapshot == 0 && wrongInWindow == 0 ? 0 : 1;
}

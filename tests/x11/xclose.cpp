// Asks a top-level window to close the way a window manager does: a
// WM_PROTOCOLS client message with WM_DELETE_WINDOW (xdotool's windowclose
// destroys the window instead, which no program gets to handle).
//
//   xclose [--id-only] NAME [TIMEOUT_SECONDS]
//
// Waits for a window titled NAME; with --id-only prints its id and sends
// nothing.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The window's title as bytes: _NET_WM_NAME, else WM_NAME of any encoding
// (XFetchName takes only Latin-1 titles, and SDL sets them as UTF-8).
std::string titleOf(Display* display, Window window)
{
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(display, property, False);
        if (XGetWindowProperty(display, window, atom, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                &data) == Success && data) {
            std::string title(reinterpret_cast<char*>(data), format == 8 ? count : 0);
            XFree(data);
            if (!title.empty())
                return title;
        }
    }
    return {};
}

Window findByName(Display* display, Window window, const char* name)
{
    if (titleOf(display, window) == name)
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = findByName(display, children[i], name);
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    const bool idOnly = argc > 1 && std::strcmp(argv[1], "--id-only") == 0;
    if (idOnly) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: xclose [--id-only] NAME [TIMEOUT_SECONDS]\n");
        return 2;
    }
    const double timeout = argc > 2 ? std::atof(argv[2]) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xclose: cannot open the display\n");
        return 1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    Window window = 0;
    while (!(window = findByName(display, DefaultRootWindow(display), argv[1]))) {
        if (std::chrono::steady_clock::now() > end) {
            std::fprintf(stderr, "xclose: no window named %s\n", argv[1]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (idOnly) {
        std::printf("0x%lx\n", window);
        XCloseDisplay(display);
        return 0;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    XCloseDisplay(display);
    return 0;
}

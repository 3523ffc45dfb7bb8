// Asks a top-level window to close the way a window manager does: a
// WM_PROTOCOLS client message with WM_DELETE_WINDOW (xdotool's windowclose
// destroys the window instead, which no program gets to handle).
//
//   xclose NAME [TIMEOUT_SECONDS]    waits for a window titled NAME
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Searches the window tree from the root for an exact title, again and again until it turns up or
// the time is over, then sends that window the close request and prints its id. The search goes
// depth first, a parent before its children, and takes the first match. Exit code 0 says that the
// request was sent, not that the window has closed.
Window findByName(Display* display, Window window, const char* name)
{
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool same = std::strcmp(title, name) == 0;
        XFree(title);
        if (same)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // Ends at the first match but still reaches the XFree below, since the list belongs to the
    // caller.
    for (unsigned i = 0; i < count && !found; ++i)
        found = findByName(display, children[i], name);
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: xclose NAME [TIMEOUT_SECONDS]\n");
        return 2;
    }
    // Text that is no number reads as 0, which leaves time for hardly more than one search.
    const double timeout = argc > 2 ? std::atof(argv[2]) : 5;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xclose: cannot open the display\n");
        return 1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    Window window = 0;
    // The search comes before the look at the clock, so even a timeout of 0 gets one try.
    while (!(window = findByName(display, DefaultRootWindow(display), argv[1]))) {
        if (std::chrono::steady_clock::now() > end) {
            std::fprintf(stderr, "xclose: no window named %s\n", argv[1]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only queues the request; this round trip has the server process it before the id
    // is printed.
    XSync(display, False);
    std::printf("0x%lx\n", window);
    XCloseDisplay(display);
    return 0;
}

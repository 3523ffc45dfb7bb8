// Opens a window through the program's X11 backend, as the program does,
// and prints what the backend tells the loop about whether the window can
// be seen: "visible 1" or "visible 0", one line per change, until the
// window is closed or a signal ends it.
#include "platform/x11/X11Backend.h"

#include <cstdio>

int main()
{
    try {
        platform::x11::X11Backend backend;
        backend.createWindow({"Probe", 200, 126, 536, 403, "probe", {}});
        backend.showWindow();
        for (;;) {
            const app::WindowEvents events = backend.pollEvents();
            if (events.visible) {
                std::printf("visible %d\n", *events.visible ? 1 : 0);
                std::fflush(stdout);
            }
            if (events.closeRequested)
                break;
            backend.waitUntil(std::nullopt);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "visibility_probe: %s\n", e.what());
        return 1;
    }
    return 0;
}

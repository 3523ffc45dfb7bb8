#include "platform/x11/PixelDensity.h"

#include "app/Shell.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstring>
#include <string_view>

namespace platform {

int readPixelsPerInch()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 96;
    int dpi = 96;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                const std::string_view text(value.addr, strnlen(value.addr, value.size));
                dpi = app::parsePixelsPerInch(text).value_or(96);
            }
            XrmDestroyDatabase(db);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

} // namespace platform

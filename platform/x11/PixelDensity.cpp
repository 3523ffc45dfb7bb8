#include "platform/x11/PixelDensity.h"

#include "platform/x11/ScreenFacts.h"
#include "scene/Types.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::x11 {

std::optional<int> parsePixelsPerInch(std::string_view value)
{
    const std::string text(value);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double dpi = std::strtod(begin, &end);
    if (end == begin)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(dpi) || dpi < 1 || dpi > 10000)
        return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

int pixelsPerInchOn(Display* display)
{
    int dpi = scene::kDefaultPixelsPerInch;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                const std::string_view text(value.addr, strnlen(value.addr, value.size));
                dpi = parsePixelsPerInch(text).value_or(scene::kDefaultPixelsPerInch);
            }
            XrmDestroyDatabase(db);
        }
    }
    return dpi;
}

int readPixelsPerInch()
{
    return screenFacts().pixelsPerInch;
}

} // namespace platform::x11

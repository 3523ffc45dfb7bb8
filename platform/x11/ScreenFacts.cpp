#include "platform/x11/ScreenFacts.h"

#include "platform/x11/PixelDensity.h"
#include "platform/x11/PixelLayout.h"

#include <X11/Xlib.h>

namespace platform::x11 {

namespace {

ScreenFacts readScreenFacts()
{
    ScreenFacts facts;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return facts;
    facts.pixelsPerInch = pixelsPerInchOn(display);
    facts.trueColorVisual = trueColorVisualOn(display);
    XCloseDisplay(display);
    return facts;
}

} // namespace

const ScreenFacts& screenFacts()
{
    static const ScreenFacts facts = readScreenFacts();
    return facts;
}

} // namespace platform::x11

#include "platform/x11/PixelLayout.h"

#include "base/Error.h"
#include "platform/x11/ScreenFacts.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstring>
#include <string>

namespace platform::x11 {

namespace {

const char* visualClassName(int c_class)
{
    switch (c_class) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "unknown";
    }
}

// One channel of a PixelLayout: where its bits lie and how many there are.
struct Channel {
    int shift;
    int bits;
    explicit Channel(unsigned long mask)
        : shift(std::countr_zero(mask))
        , bits(std::popcount(mask))
    {
    }
    std::uint32_t place(std::uint32_t value8) const
    {
        // Fewer bits keep the highest ones; more repeat the value's bits.
        const std::uint32_t v = bits <= 8 ? value8 >> (8 - bits) : (value8 << (bits - 8)) | (value8 >> (16 - bits));
        return v << shift;
    }
};

} // namespace

void convertRow(const PixelLayout& layout, const std::uint32_t* source, int count, std::uint8_t* target)
{
    const Channel red(layout.redMask), green(layout.greenMask), blue(layout.blueMask);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = source[i];
        const std::uint32_t v = red.place((p >> 16) & 0xFF) | green.place((p >> 8) & 0xFF) | blue.place(p & 0xFF);
        if (layout.bitsPerPixel == 16) {
            const auto v16 = static_cast<std::uint16_t>(v);
            std::memcpy(target + 2 * static_cast<std::size_t>(i), &v16, 2);
        } else {
            std::memcpy(target + 4 * static_cast<std::size_t>(i), &v, 4);
        }
    }
}

PixelLayout pixelLayoutOf(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual)
        throw base::Error(base::ErrorKind::System, "Cannot read the window's visual");
    const Visual& visual = *attributes.visual;
    PixelLayout layout{attributes.depth, 0, visual.red_mask, visual.green_mask, visual.blue_mask};
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == attributes.depth)
                layout.bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    const bool channelsFit = layout.redMask && layout.greenMask && layout.blueMask
        && std::bit_width(layout.redMask | layout.greenMask | layout.blueMask) <= static_cast<unsigned>(layout.bitsPerPixel);
    // SDL gives a window of a DirectColor visual a colour map that maps
    // every channel value to itself, so that it takes pixels as TrueColor does.
    const bool decomposed = visual.c_class == TrueColor || visual.c_class == DirectColor;
    if (!decomposed || (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 32) || !channelsFit)
        throw base::Error(base::ErrorKind::System, "The display cannot show the window: its visual is " + std::to_string(attributes.depth)
            + "-bit " + visualClassName(visual.c_class) + " with " + std::to_string(layout.bitsPerPixel)
            + " bits per pixel, and the program draws only on TrueColor or DirectColor visuals of 16 or 32 bits per pixel");
    return layout;
}

unsigned long trueColorVisualOn(Display* display)
{
    XVisualInfo info{};
    const int screen = DefaultScreen(display);
    return XMatchVisualInfo(display, screen, DefaultDepth(display, screen), TrueColor, &info) ? info.visualid : 0;
}

unsigned long trueColorVisual()
{
    return screenFacts().trueColorVisual;
}

} // namespace platform::x11

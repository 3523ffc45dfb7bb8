#pragma once

#include "scene/Colors.h"

#include <algorithm>
#include <cstdint>

namespace scene {

// The screen density the story was laid out for, and the one taken where a
// screen says nothing of its own (Windows' "100 %").
inline constexpr int kDefaultPixelsPerInch = 96;

// Frame buffer pixels are 0x00RRGGBB: red in bits 16-23, blue in the lowest
// byte, the top byte unused.
using Pixel = std::uint32_t;

inline constexpr Pixel toPixel(TColor c)
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

inline constexpr TColor toTColor(Pixel p)
{
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// Coordinates move by plain 32-bit two's-complement wrap-around; signed
// overflow itself would be undefined, so the addition is done unsigned.
inline constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// A rectangle with exclusive right and bottom edges. 64-bit so that a box
// whose Left + Width passes the 32-bit range is still exact.
struct Rect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    static constexpr Rect fromBox(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
    {
        return {x, y, x + std::max<std::int64_t>(w, 0), y + std::max<std::int64_t>(h, 0)};
    }

    constexpr std::int64_t width() const { return right - left; }
    constexpr std::int64_t height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }

    constexpr Rect intersected(const Rect& o) const
    {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.empty() ? Rect{} : r;
    }

    constexpr bool intersects(const Rect& o) const { return !intersected(o).empty(); }

    constexpr bool contains(const Rect& o) const
    {
        return o.empty() || (left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom);
    }

    constexpr bool contains(std::int64_t x, std::int64_t y) const
    {
        return x >= left && x < right && y >= top && y < bottom;
    }

    constexpr Rect united(const Rect& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }

    constexpr Rect translated(std::int64_t dx, std::int64_t dy) const
    {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace scene

namespace scene {

// The desktop's colours for the system colours the scene uses. X11 offers no
// such setting, so they are those of a plain desktop: white windows, black text.
inline constexpr TColor resolveColor(TColor c)
{
    switch (c) {
    case clWindow:
        return clWhite;
    case clWindowText:
        return clBlack;
    case clBtnFace:
        return clSilver;
    default:
        return (c & 0xFF000000u) ? clBlack : c;
    }
}

} // namespace scene

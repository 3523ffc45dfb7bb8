#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scene {

// 0x00BBGGRR, red in the low byte. System colours have the high byte 0xFF.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clBtnFace = 0xFF00000F;

// The colours known by name: those the scene description may name, and
// those the trace may print by name.
struct NamedColor {
    std::string_view name;
    TColor value;
};

inline constexpr NamedColor kNamedColors[] = {
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
};

inline constexpr std::optional<TColor> colorByName(std::string_view name)
{
    for (const NamedColor& c : kNamedColors) {
        if (c.name == name)
            return c.value;
    }
    return std::nullopt;
}

inline constexpr std::optional<std::string_view> nameOfColor(TColor value)
{
    for (const NamedColor& c : kNamedColors) {
        if (c.value == value)
            return c.name;
    }
    return std::nullopt;
}

// Each name and each value once, so that the table reads the same both ways.
inline constexpr bool namedColorsAreDistinct()
{
    for (const NamedColor& a : kNamedColors) {
        for (const NamedColor& b : kNamedColors) {
            if (&a != &b && (a.name == b.name || a.value == b.value))
                return false;
        }
    }
    return true;
}
static_assert(namedColorsAreDistinct());

} // namespace scene

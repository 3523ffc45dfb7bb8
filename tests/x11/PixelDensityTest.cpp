// The screen's density as the Xft.dpi resource gives it.
#include "platform/x11/PixelDensity.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs setting texts through the parser: fractions are rounded (120.5 gives 121) and spaces around
// the number are ignored, while empty, zero, negative, non-finite or partly numeric text gives no
// density.
TEST(PixelDensity, XftDpiSetting)
{
    struct Case {
        const char* value;
        std::optional<int> dpi;
    };
    const Case cases[] = {
        {"96", 96}, {"120", 120}, {"144.0", 144}, {"120.5", 121}, {" 192 ", 192},
        {"", std::nullopt}, {"dpi", std::nullopt}, {"96dpi", std::nullopt}, {"0", std::nullopt},
        {"-96", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::x11::parsePixelsPerInch(c.value), c.dpi) << '"' << c.value << '"';
}

} // namespace

#pragma once

#include <optional>
#include <string_view>

struct _XDisplay;

namespace platform::x11 {

// The screen's pixel density: the X resource Xft.dpi, 96 when it is not set
// (the X server's own idea of its size is often made up, so SDL's is not
// used). Read once a process (see ScreenFacts.h), so that it works before
// SDL has opened its connection.
int readPixelsPerInch();

// The value of the Xft.dpi resource as pixels per inch ("96", "120.5");
// nothing for a value that is no positive number.
std::optional<int> parsePixelsPerInch(std::string_view value);

// Xft.dpi as `display` says it, 96 when it is not set.
int pixelsPerInchOn(_XDisplay* display);

} // namespace platform::x11

#pragma once

// The shell's pieces that need no window system: the names the program goes
// by, the text of a start-up error, and the density setting's value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The executable's file name without its directory.
std::string moduleFileName(std::string_view executablePath);

// The application title: the file name cut off at its first ".", every
// character after the first in lower case ("Demo.Test.exe" -> "Demo").
std::string applicationTitle(std::string_view executablePath);

// The text of the box that reports an error raised before the loop runs:
// "Exception <kind> in module <module> at <address>." and, on the next line,
// the error's text with "." appended unless it already ends in one.
std::string startupErrorText(std::string_view kind, std::string_view module, std::uint32_t address,
    std::string_view message);

// The value of the Xft.dpi resource as pixels per inch ("96", "120.5");
// nothing for a value that is no positive number.
std::optional<int> parsePixelsPerInch(std::string_view value);

} // namespace app

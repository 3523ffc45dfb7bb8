#pragma once

// The shell's pieces that need no window system: the names the program goes
// by and the text of a start-up error.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The executable's file name without its directory.
std::string moduleFileName(std::string_view executablePath);

// Lower case of A to Z only, for a system that cannot say more.
char32_t asciiLowerCase(char32_t c);

// The application title: the file name cut off at its first ".", every
// character after the first in lower case by `lowerCase` (the system's
// tables; A to Z only without one): "Demo.Test.exe" -> "Demo".
std::string applicationTitle(
    std::string_view executablePath, const std::function<char32_t(char32_t)>& lowerCase = asciiLowerCase);

// The text of the box that reports an error raised before the loop runs:
// "Exception <kind> in module <module> at <address>." and, on the next line,
// the error's text with "." appended unless it already ends in one.
std::string startupErrorText(std::string_view kind, std::string_view module, std::uint32_t address,
    std::string_view message);

} // namespace app

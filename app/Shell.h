#pragma once

// The shell's pieces that need no window system: the names the program goes
// by and the text of a start-up error.

#include "base/Error.h"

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

// The name the system gives an error of this kind where it shows one (the
// start-up error box, the replay tool's message): "EReadError",
// "EResNotFound", "EClassNotFound", "EComponentError", "EInvalidGraphic",
// "EFontError", "EOutOfResources"; none for the kinds it has
// no name of its own for, which a box calls "Exception".
std::optional<std::string_view> errorClassName(base::ErrorKind kind);

// The text of the box that reports an error raised before the loop runs:
// "Exception <kind> in module <module> at <address>." and, on the next line,
// the error's text with "." appended unless it already ends in one.
std::string startupErrorText(std::string_view kind, std::string_view module, std::uint32_t address,
    std::string_view message);

} // namespace app

#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 at the program's edge, UTF-16 for the wide-character API.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// "<what>: <the system's text for GetLastError()>", taken at once.
std::string lastErrorText(std::string_view what);

} // namespace platform::win32

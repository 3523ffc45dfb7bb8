#pragma once

namespace platform::posix {

// Lower case by the Unicode tables of the C library's UTF-8 locale, so that
// "Ř" becomes "ř"; plain ASCII where that locale is missing. The program's
// own locale is left alone.
char32_t lowerCase(char32_t c);

} // namespace platform::posix

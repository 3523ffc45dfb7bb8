#pragma once

namespace platform::win32 {

// One character in lower case as Windows lowers it (CharLowerW); characters
// beyond the 16-bit range stay as they are.
char32_t lowerCase(char32_t c);

} // namespace platform::win32

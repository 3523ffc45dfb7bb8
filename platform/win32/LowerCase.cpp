#include "platform/win32/LowerCase.h"

#include <windows.h>

#include <cstdint>

namespace platform::win32 {

char32_t lowerCase(char32_t c)
{
    // CharLowerW takes one character in the pointer's low word when the
    // high word is zero, and returns it lowered there.
    if (c > 0xFFFF)
        return c;
    const auto in = reinterpret_cast<wchar_t*>(static_cast<std::uintptr_t>(c));
    return static_cast<char32_t>(reinterpret_cast<std::uintptr_t>(CharLowerW(in)) & 0xFFFF);
}

} // namespace platform::win32

#pragma once

#include <windows.h>

namespace platform::win32 {

// A function of a system library newer than the oldest Windows the program
// runs on, or nothing.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = GetModuleHandleW(library);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace platform::win32

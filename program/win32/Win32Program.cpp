#include "program/win32/Win32Program.h"

#include "platform/win32/LowerCase.h"
#include "platform/win32/ShowRequest.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Error.h"
#include "program/Prechod.h"

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

namespace program::win32 {

std::string executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return "prechod.exe";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::string utf8 = platform::win32::narrow(path);
    for (char& c : utf8)
        if (c == '\\')
            c = '/';
    return utf8;
}

namespace {

// Where a code address lies inside the module that holds it.
std::uint32_t moduleOffset(const void* address)
{
    HMODULE module = nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (address
        && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module)
        && module)
        return static_cast<std::uint32_t>(at - reinterpret_cast<std::uintptr_t>(module));
    return static_cast<std::uint32_t>(at);
}

} // namespace

app::Program win32Program(platform::win32::ShowRequest show)
{
    // No live text engine: the captions are baked at every density Windows
    // offers, and any other is a start-up error ("EFontError").
    return program::prechodProgram({
        .openBackend = [show] { return std::make_unique<platform::win32::Win32Backend>(show); },
        .executablePath = executablePath,
        .moduleOffset = moduleOffset,
        .pixelsPerInchAhead = platform::win32::systemPixelsPerInch,
        .lowerCase = platform::win32::lowerCase,
        // stderr, where one is attached (a console, a log), as on the desktop.
        .echo = [](const std::string& report) { std::cerr << report << std::endl; },
    });
}

} // namespace program::win32

#include "program/win32/Win32Program.h"

#include "platform/win32/LowerCase.h"
#include "platform/win32/PixelDensity.h"
#include "platform/win32/ShowRequest.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Error.h"
#include "prechod/Resources.h"
#include "program/Prechod.h"
#include "base/Error.h"
#include "text/carried/FaceTextEngine.h"

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

// The faces the text engine draws with, embedded apart (generated Faces.cpp).
namespace prechod {
std::span<const EmbeddedResource> faceResources();
}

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

std::unique_ptr<scene::TextEngine> faceTextEngine()
{
    static const prechod::EmbeddedResources faces(prechod::faceResources());
    const auto face = [](const char* name) {
        if (const auto bytes = faces.find(name))
            return *bytes;
        throw base::Error(base::ErrorKind::Font, std::string("The program carries no ") + name);
    };
    return std::make_unique<text::FaceTextEngine>(
        text::Faces{.regular = face("FACEREGULAR"), .bold = face("FACEBOLD"), .italic = face("FACEITALIC")});
}

app::Program win32Program(platform::win32::ShowRequest show)
{
    // The captions baked at 96 dpi, and the text engine at any other
    // density (it is handed each font's size in pixels).
    return program::prechodProgram({
        .openBackend = [show] { return std::make_unique<platform::win32::Win32Backend>(show); },
        .makeTextEngine = [](int) { return faceTextEngine(); },
        .executablePath = executablePath,
        .moduleOffset = moduleOffset,
        .pixelsPerInchAhead = platform::win32::systemPixelsPerInch,
        .lowerCase = platform::win32::lowerCase,
        // stderr, where one is attached (a console, a log), as on the desktop.
        .echo = [](const std::string& report) { std::cerr << report << std::endl; },
    });
}

} // namespace program::win32

#include "program/win32/Win32Program.h"

#include "codec/DecodeError.h"
#include "codec/Icon.h"
#include "platform/web/BakedText.h"
#include "platform/win32/ShowRequest.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Error.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "scene/Error.h"

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

namespace program::win32 {

namespace {

const prechod::EmbeddedResources g_resources;

} // namespace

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

// The window's icon at every size the program carries; only the 32 px one
// when those cannot be read, none when that cannot be either.
std::vector<app::WindowIcon> icons()
{
    std::vector<app::WindowIcon> out;
    for (const char* name : {"THEMEICONS", "MAINICON"}) {
        const auto bytes = g_resources.find(name);
        if (!bytes) {
            std::cerr << name << ": resource not found" << std::endl;
            continue;
        }
        try {
            for (codec::IconImage& image : codec::decodeIconImages(*bytes))
                out.push_back(app::WindowIcon{image.width, image.height, std::move(image.pixels)});
            return out;
        } catch (const codec::DecodeError& e) {
            std::cerr << name << ": " << e.what() << std::endl;
            out.clear();
        }
    }
    return out;
}

std::span<const std::uint8_t> bakedCaptions()
{
    const auto bytes = g_resources.find("CAPTIONS");
    if (!bytes)
        throw scene::Error("EFontError", "The program carries no captions");
    return *bytes;
}

} // namespace

app::Program win32Program(platform::win32::ShowRequest show)
{
    return {
        .openBackend = [show] { return std::make_unique<platform::win32::Win32Backend>(show); },
        .makeTextEngine = [] { return std::make_unique<platform::BakedTextEngine>(bakedCaptions()); },
        .createForm = prechod::createForm1,
        .loadIcons = icons,
        .executablePath = executablePath,
        .moduleOffset = moduleOffset,
        .pixelsPerInchAhead = platform::win32::systemPixelsPerInch,
    };
}

} // namespace program::win32

#include "program/Executable.h"

#include "codec/DecodeError.h"
#include "codec/Icon.h"

#include <dlfcn.h>
#include <iostream>
#include <unistd.h>

namespace program {

std::string executablePath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("prechod");
}

std::uint32_t moduleOffset(const void* address)
{
    Dl_info info{};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (address && dladdr(address, &info) && info.dli_fbase)
        return static_cast<std::uint32_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    return static_cast<std::uint32_t>(at);
}

std::vector<app::WindowIcon> resourceIcons(
    const scene::Resources& resources, std::string_view allSizes, std::string_view fallback)
{
    if (const auto bytes = resources.find(allSizes)) {
        try {
            std::vector<app::WindowIcon> icons;
            for (codec::IconImage& image : codec::decodeIconImages(*bytes))
                icons.push_back(app::WindowIcon{image.width, image.height, std::move(image.pixels)});
            return icons;
        } catch (const codec::DecodeError& e) {
            std::cerr << allSizes << ": " << e.what() << "; the window takes " << fallback << " only" << std::endl;
        }
    } else {
        std::cerr << allSizes << ": resource not found; the window takes " << fallback << " only" << std::endl;
    }
    const auto bytes = resources.find(fallback);
    if (!bytes) {
        std::cerr << fallback << ": resource not found; the window keeps the default icon" << std::endl;
        return {};
    }
    try {
        codec::IconImage icon = codec::decodeIcon(*bytes, 32);
        std::vector<app::WindowIcon> icons;
        icons.push_back(app::WindowIcon{icon.width, icon.height, std::move(icon.pixels)});
        return icons;
    } catch (const codec::DecodeError& e) {
        std::cerr << fallback << ": " << e.what() << "; the window keeps the default icon" << std::endl;
        return {};
    }
}

} // namespace program

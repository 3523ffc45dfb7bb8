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

std::optional<app::WindowIcon> resourceIcon(const scene::Resources& resources, std::string_view name)
{
    const auto bytes = resources.find(name);
    if (!bytes) {
        std::cerr << name << ": resource not found; the window keeps the default icon" << std::endl;
        return std::nullopt;
    }
    try {
        codec::IconImage icon = codec::decodeIcon(*bytes, 32);
        return app::WindowIcon{icon.width, icon.height, std::move(icon.pixels)};
    } catch (const codec::DecodeError& e) {
        std::cerr << name << ": " << e.what() << "; the window keeps the default icon" << std::endl;
        return std::nullopt;
    }
}

} // namespace program

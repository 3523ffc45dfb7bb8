/*
 * Finds the executable's path and module-relative code addresses through procfs and the dynamic
 * loader, with a fallback value for each failed lookup.
 */
#include "program/x11/Executable.h"

#include <dlfcn.h>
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
    // A null address skips the lookup and comes back as 0.
    if (address && dladdr(address, &info) && info.dli_fbase)
        return static_cast<std::uint32_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    return static_cast<std::uint32_t>(at);
}

} // namespace program

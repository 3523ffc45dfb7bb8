// libFuzzer target: any bytes as an icon file. Decoding must either give an
// image whose pixels match its size, or fail with a reason.
#include "codec/Icon.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int wanted : {32, 16}) {
        std::string error;
        const auto icon = codec::decodeIcon({data, size}, wanted, &error);
        if (!icon) {
            if (error.empty())
                __builtin_trap();
            continue;
        }
        if (icon->width < 1 || icon->width > 256 || icon->height < 1 || icon->height > 256
            || icon->pixels.size() != static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height))
            __builtin_trap();
    }
    return 0;
}

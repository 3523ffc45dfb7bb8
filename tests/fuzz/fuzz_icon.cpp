// libFuzzer target: any bytes as an icon file. Decoding must either give an
// image whose pixels match its size, or fail with a reason.
#include "codec/DecodeError.h"
#include "codec/Icon.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int wanted : {32, 16}) {
        codec::IconImage icon;
        try {
            icon = codec::decodeIcon({data, size}, wanted);
        } catch (const codec::DecodeError& e) {
            if (*e.what() == '\0')
                __builtin_trap();
            continue;
        }
        if (icon.width < 1 || icon.width > 256 || icon.height < 1 || icon.height > 256
            || icon.pixels.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
            __builtin_trap();
    }
    return 0;
}

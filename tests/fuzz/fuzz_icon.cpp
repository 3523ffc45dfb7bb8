// libFuzzer target: any bytes as an icon file. Decoding one image or all of
// them must either give images whose pixels match their sizes, or fail with
// a reason.
#include "codec/DecodeError.h"
#include "codec/Icon.h"

#include <cstddef>
#include <cstdint>

namespace {

bool wellFormed(const codec::IconImage& icon)
{
    return icon.width >= 1 && icon.width <= 256 && icon.height >= 1 && icon.height <= 256
        && icon.pixels.size() == static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
}

} // namespace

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
        if (!wellFormed(icon))
            __builtin_trap();
    }
    try {
        std::size_t pixels = 0;
        for (const codec::IconImage& icon : codec::decodeIconImages({data, size})) {
            if (!wellFormed(icon))
                __builtin_trap();
            pixels += icon.pixels.size();
        }
        if (pixels > 4u * 256 * 256)
            __builtin_trap();
    } catch (const codec::DecodeError& e) {
        if (*e.what() == '\0')
            __builtin_trap();
    }
    return 0;
}

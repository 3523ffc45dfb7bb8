#include "scene/Placement.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// Drops the fraction; values beyond any box are held at a bound instead of
// overflowing the conversion.
std::int64_t trunc64(double v)
{
    constexpr double limit = 4.0e18;
    if (std::isnan(v))
        return 0;
    return static_cast<std::int64_t>(std::clamp(v, -limit, limit));
}

} // namespace

Rect drawnRect(int pictureWidth, int pictureHeight, std::int64_t boxWidth, std::int64_t boxHeight,
    PlacementFlags flags)
{
    const std::int64_t w = pictureWidth;
    const std::int64_t h = pictureHeight;
    const std::int64_t cw = boxWidth;
    const std::int64_t ch = boxHeight;
    std::int64_t W = w;
    std::int64_t H = h;
    const bool scaled = flags.stretch || (flags.proportional && (w > cw || h > ch));
    if (scaled && flags.proportional && w > 0 && h > 0) {
        const double a = static_cast<double>(w) / static_cast<double>(h);
        if (w > h) {
            W = cw;
            H = trunc64(static_cast<double>(cw) / a);
            if (H > ch) {
                H = ch;
                W = trunc64(static_cast<double>(ch) * a);
            }
        } else {
            H = ch;
            W = trunc64(static_cast<double>(ch) * a);
            if (W > cw) {
                W = cw;
                H = trunc64(static_cast<double>(cw) / a);
            }
        }
    } else if (scaled) {
        W = cw;
        H = ch;
    }
    Rect r{0, 0, W, H};
    // C++ division rounds towards zero, as the shift must.
    if (flags.center)
        r = r.translated((cw - W) / 2, (ch - H) / 2);
    return r;
}

} // namespace scene

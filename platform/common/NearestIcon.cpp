#include "platform/common/NearestIcon.h"

#include <cstdlib>
#include <vector>

namespace platform::common {

std::optional<std::size_t> nearestWidth(std::span<const int> widths, int size)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (!best) {
            best = i;
            continue;
        }
        const int distance = std::abs(widths[i] - size);
        const int bestDistance = std::abs(widths[*best] - size);
        if (distance < bestDistance || (distance == bestDistance && widths[i] > widths[*best]))
            best = i;
    }
    return best;
}

const app::WindowIcon* nearestIcon(std::span<const app::WindowIcon> icons, int size)
{
    std::vector<const app::WindowIcon*> whole;
    std::vector<int> widths;
    for (const app::WindowIcon& icon : icons) {
        if (icon.width <= 0 || icon.height <= 0
            || icon.pixels.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
            continue;
        whole.push_back(&icon);
        widths.push_back(icon.width);
    }
    const std::optional<std::size_t> nearest = nearestWidth(widths, size);
    return nearest ? whole[*nearest] : nullptr;
}

} // namespace platform::common

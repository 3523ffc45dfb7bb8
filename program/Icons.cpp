#include "program/Icons.h"

#include "codec/DecodeError.h"
#include "codec/Icon.h"
#include "platform/common/NearestIcon.h"

#include <string>

namespace program {

namespace {

// The size a window system shows beside a title, and the one image taken
// when the icon at every size cannot be had.
constexpr int kFallbackIconSize = 32;

} // namespace

std::vector<app::WindowIcon> resourceIcons(const scene::Resources& resources, std::string_view allSizes,
    std::string_view fallback, std::optional<int> nearest, const app::ErrorEcho& note)
{
    const auto say = [&note](std::string_view what, const std::string& why, std::string_view then) {
        if (note)
            note(std::string(what) + ": " + why + "; the window " + std::string(then));
    };
    if (const auto bytes = resources.find(allSizes)) {
        try {
            std::vector<codec::IconImage> images;
            if (nearest) {
                // The image the backend would take of all of them, alone.
                const std::vector<int> widths = codec::iconImageWidths(*bytes);
                images.push_back(codec::decodeIconAt(*bytes, platform::common::nearestWidth(widths, *nearest).value_or(0)));
            } else
                images = codec::decodeIconImages(*bytes);
            std::vector<app::WindowIcon> icons;
            for (codec::IconImage& image : images)
                icons.push_back(app::WindowIcon{image.width, image.height, std::move(image.pixels)});
            return icons;
        } catch (const codec::DecodeError& e) {
            say(allSizes, e.what(), "takes " + std::string(fallback) + " only");
        }
    } else {
        say(allSizes, "resource not found", "takes " + std::string(fallback) + " only");
    }
    const auto bytes = resources.find(fallback);
    if (!bytes) {
        say(fallback, "resource not found", "keeps the default icon");
        return {};
    }
    try {
        codec::IconImage icon = codec::decodeIcon(*bytes, kFallbackIconSize);
        std::vector<app::WindowIcon> icons;
        icons.push_back(app::WindowIcon{icon.width, icon.height, std::move(icon.pixels)});
        return icons;
    } catch (const codec::DecodeError& e) {
        say(fallback, e.what(), "keeps the default icon");
        return {};
    }
}

} // namespace program

// Bakes the captions of the story with the desktop's own text engine, for
// the programs that carry them instead of a text engine of their own:
//   prechod-bake-captions OUT [DPI...]
// at each given pixel density (96 when none is given: the web page).
#include "platform/web/BakedText.h"
#include "text/TtfTextEngine.h"
#include "web/StoryCaptions.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The densities a screen may have, in pixels per inch.
constexpr long kMinDensity = 24;
constexpr long kMaxDensity = 960;

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: prechod-bake-captions OUT [DPI...]\n";
        return 2;
    }
    std::vector<int> densities;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long dpi = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || dpi < kMinDensity || dpi > kMaxDensity) {
            std::cerr << "prechod-bake-captions: " << argv[i] << " is no density from " << kMinDensity << " to "
                      << kMaxDensity << " pixels per inch\n";
            return 2;
        }
        densities.push_back(static_cast<int>(dpi));
    }
    if (densities.empty())
        densities.push_back(96);
    try {
        text::TtfTextEngine desktop;
        const std::vector<std::uint8_t> bytes = platform::writeBakedText(web::storyCaptions(desktop, densities));
        const std::string temporary = std::string(argv[1]) + ".tmp";
        std::ofstream out(temporary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
            std::remove(temporary.c_str());
            std::cerr << "prechod-bake-captions: cannot write " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "prechod-bake-captions: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

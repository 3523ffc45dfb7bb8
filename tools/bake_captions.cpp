// Bakes the captions of the story with the desktop's own text engine at one
// density (96 pixels per inch unless told), for the web page and for the
// desktop program, which draw from them instead of starting the engine:
//   prechod-bake-captions OUT [DPI]
#include "scene/Types.h"
#include "story/StoryCaptions.h"
#include "text/baked/BakedText.h"
#include "text/system/TtfTextEngine.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    int pixelsPerInch = scene::kDefaultPixelsPerInch;
    if (argc == 3) {
        char* end = nullptr;
        const long dpi = std::strtol(argv[2], &end, 10);
        pixelsPerInch = end != argv[2] && *end == '\0' && dpi >= 1 && dpi <= 10000 ? static_cast<int>(dpi) : 0;
    }
    if (argc < 2 || argc > 3 || pixelsPerInch == 0) {
        std::cerr << "usage: prechod-bake-captions OUT [DPI]   (DPI from 1 to 10000, default " << scene::kDefaultPixelsPerInch
                  << ")\n";
        return 2;
    }
    try {
        text::TtfTextEngine desktop;
        const std::vector<std::uint8_t> bytes = text::writeBakedText(story::storyCaptions(desktop, pixelsPerInch));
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

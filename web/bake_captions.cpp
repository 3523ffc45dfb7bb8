// Bakes the captions of the story for the web page, with the desktop's own
// text engine at 96 pixels per inch:
//   prechod-bake-captions OUT
#include "text/BakedText.h"
#include "text/TtfTextEngine.h"
#include "web/StoryCaptions.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: prechod-bake-captions OUT\n";
        return 2;
    }
    try {
        text::TtfTextEngine desktop;
        const std::vector<std::uint8_t> bytes = text::writeBakedText(web::storyCaptions(desktop));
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

// Every caption line the desktop's text engine baked (prechod-bake-captions,
// one file a density), measured and rendered again by the Windows program's
// own text engine under wine: the same width, line height and mask, bit for
// bit. Run by tests/win32/test_captions.sh:
//   caption_check CAPTIONS.bin...
#include "program/win32/Win32Program.h"
#include "text/baked/BakedText.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

// Reads each baked file named on the command line, has the program's engine measure and render its
// lines, and prints every line that does not match, then a summary. One function compares a single
// line and describes the first mismatch it meets, so an empty text means agreement, and main
// counts the others. The exit code is 0 when nothing differs, 1 when something differs or an
// exception ends the run, and 2 when no file is given.
std::vector<std::uint8_t> bytesOf(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What differs between the desktop's line and the program's, or "".
std::string difference(const text::BakedLine& line, scene::TextEngine& engine)
{
    // A line may carry metrics, a mask, both or neither; only what it carries is compared.
    if (line.metrics) {
        const scene::TextMetrics m = engine.measure(line.font, line.text);
        if (m.width != line.metrics->width || m.lineHeight != line.metrics->lineHeight)
            return "measures " + std::to_string(m.width) + " x " + std::to_string(m.lineHeight) + ", not "
                + std::to_string(line.metrics->width) + " x " + std::to_string(line.metrics->lineHeight);
    }
    if (line.mask) {
        const auto mask = engine.render(line.font, line.text);
        // The sizes have to agree before the pixels are compared, because the loop below walks
        // both masks with one index.
        if (mask->width != line.mask->width || mask->height != line.mask->height)
            return "renders " + std::to_string(mask->width) + " x " + std::to_string(mask->height) + ", not "
                + std::to_string(line.mask->width) + " x " + std::to_string(line.mask->height);
        std::size_t differ = 0;
        // Only zero against non-zero counts, so the two masks may store a set pixel as different
        // values and still agree.
        for (std::size_t i = 0; i < mask->bits.size(); ++i)
            differ += (mask->bits[i] != 0) != (line.mask->bits[i] != 0);
        if (differ)
            return std::to_string(differ) + " pixels of its mask differ";
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: caption_check CAPTIONS.bin...\n";
        return 2;
    }
    int files = 0, lines = 0, wrong = 0;
    try {
        for (int i = 1; i < argc; ++i) {
            const auto engine = program::win32::faceTextEngine();
            for (const text::BakedLine& line : text::readBakedText(bytesOf(argv[i]))) {
                ++lines;
                if (const std::string what = difference(line, *engine); !what.empty()) {
                    ++wrong;
                    std::cout << argv[i] << ": \"" << line.text << "\" at " << line.font.pixelHeight << " px " << what
                              << "\n";
                }
            }
            ++files;
        }
    } catch (const std::exception& e) {
        // One exception ends the whole run: the files after it are not checked and no summary is
        // printed.
        std::cout << "caption_check: " << e.what() << "\n";
        return 1;
    }
    std::cout << files << " files, " << lines << " lines, " << wrong << " different\n";
    return wrong == 0 ? 0 : 1;
}

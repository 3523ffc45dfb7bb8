// Draws the client area as the program shows it once every tick due at or
// before T ms has been handled, without a window, for comparing with a
// screenshot of the real one. Prints the client size.
//
//   render_frame OUT.png [--at T] [--dpi P] [--size W H]
//
// With --size the window is resized to W x H client pixels before T.
#include "Story.h"

#include "ImageFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    const auto usage = [] {
        std::cerr << "usage: render_frame OUT.png [--at T] [--dpi P] [--size W H]\n";
        return 2;
    };
    if (argc < 2)
        return usage();
    double at = 0;
    int dpi = 96;
    std::optional<std::pair<int, int>> size;
    for (int i = 2; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--at") && more)
            at = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--dpi") && more)
            dpi = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 2 < argc) {
            size = std::pair{std::atoi(argv[i + 1]), std::atoi(argv[i + 2])};
            i += 2;
        } else
            return usage();
    }
    testing_support::Story story(0, dpi);
    if (size)
        story.nextEvents.resized = size;
    story.runUntil(at);
    try {
        testing_support::writePngFile(story.frame, argv[1]);
    } catch (const image::WriteError& e) {
        std::cerr << "render_frame: " << e.what() << "\n";
        return 1;
    }
    std::printf("%d %d\n", story.frame.width(), story.frame.height());
    return 0;
}

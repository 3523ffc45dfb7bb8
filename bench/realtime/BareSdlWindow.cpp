// The yardstick for the program's start-up: the least an SDL program does
// to show a picture. It opens a window of the program's client size, fills
// its client area once through SDL's window surface, and waits for a close
// (or SIGTERM, SIGINT, which SDL turns into one). Like any window, it shows
// its picture again where the server asks (an expose): one that comes
// before the server has made the window viewable would otherwise be lost.
//
// With --hints it spares itself what the program spares itself: it asks SDL
// for the X11 driver, leaves the screen saver alone (no D-Bus connection)
// and keeps the window surface in plain memory, sent as the program sends
// its pixels, rather than through an OpenGL renderer, which SDL picks by
// default and which costs a GL context. Without it, it is SDL's defaults.
//
//   bare-sdl-window [--hints] [WIDTH HEIGHT]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool hints = argc > 1 && !std::strcmp(argv[1], "--hints");
    if (hints) {
        --argc;
        ++argv;
    }
    const int width = argc == 3 ? std::atoi(argv[1]) : 536;
    const int height = argc == 3 ? std::atoi(argv[2]) : 403;
    if (hints) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare-sdl-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "bare-sdl-window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

/* SDL_ttf includes it; what it needs is in SDL.h. */
#include "SDL.h"

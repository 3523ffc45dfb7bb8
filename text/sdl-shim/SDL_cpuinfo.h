/* SDL_ttf includes it for the SSE2 intrinsics, as SDL's own does. */
#include "SDL.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

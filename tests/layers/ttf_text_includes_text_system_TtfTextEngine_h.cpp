// Must not build: what both engines over SDL_ttf share lies below them.
#include "text/system/TtfTextEngine.h"

// Builds: the engine over the carried faces includes itself, the shared
// SDL_ttf line below it and the scene: the text checks above fail for the
// right reason.
#include "scene/TextEngine.h"
#include "text/carried/FaceTextEngine.h"
#include "text/ttf/TtfLine.h"

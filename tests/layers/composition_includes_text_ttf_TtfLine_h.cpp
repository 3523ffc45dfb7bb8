// Must not build: the composition draws captions baked or from the engine
// its entry gives it, and links no font library.
#include "text/ttf/TtfLine.h"

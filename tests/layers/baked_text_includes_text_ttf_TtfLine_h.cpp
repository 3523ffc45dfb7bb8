// Must not build: the baked captions are drawn with no font library.
#include "text/ttf/TtfLine.h"

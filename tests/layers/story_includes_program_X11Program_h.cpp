// Must not build: the headless story may not include program/X11Program.h.
#include "program/X11Program.h"

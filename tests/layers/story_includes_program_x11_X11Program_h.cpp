// Must not build: the headless story may not include program/x11/X11Program.h.
#include "program/x11/X11Program.h"

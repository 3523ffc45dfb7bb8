// Must not build: the headless story may not include platform/x11/X11Backend.h.
#include "platform/x11/X11Backend.h"

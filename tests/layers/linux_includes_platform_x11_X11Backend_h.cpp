// Must not build: the linux layer may not include platform/x11/X11Backend.h.
#include "platform/x11/X11Backend.h"

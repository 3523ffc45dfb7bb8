// Must not build: what the backends share may not include a backend.
#include "platform/x11/X11Backend.h"

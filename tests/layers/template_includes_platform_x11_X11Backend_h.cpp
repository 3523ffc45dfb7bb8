// Must not build: the template backend copies nothing of another backend.
#include "platform/x11/X11Backend.h"

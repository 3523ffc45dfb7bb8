// Must not build: the composition may not include a system's entry.
#include "program/x11/X11Program.h"

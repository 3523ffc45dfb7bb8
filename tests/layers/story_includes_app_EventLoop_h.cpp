// Must not build: the story layer may not include app/EventLoop.h.
#include "app/EventLoop.h"

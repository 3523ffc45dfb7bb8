// Must not build: the scene layer may not include app/EventLoop.h.
#include "app/EventLoop.h"

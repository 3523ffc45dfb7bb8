// Must not build: the form layer (prechod/) may not include app/EventLoop.h.
#include "app/EventLoop.h"

// Must not build: a text engine may not include app/EventLoop.h.
#include "app/EventLoop.h"

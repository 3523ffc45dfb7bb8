// Must not build: the text layer may not include app/EventLoop.h.
#include "app/EventLoop.h"

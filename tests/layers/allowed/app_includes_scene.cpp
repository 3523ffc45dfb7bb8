// Builds: the app layer includes itself and the scene below it.
#include "app/EventLoop.h"
#include "scene/Form.h"

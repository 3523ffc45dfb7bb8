#pragma once

#include "app/MainSequence.h"
#include "platform/web/WebBackend.h"

#include <functional>

namespace program {

// The story of Form1 in a browser page, with the captions baked for the
// page (it has no live text engine): what the page runs. `opened` is told of
// the backend once it is made, so that the page can drive the loop from its
// own timers.
app::Program webProgram(std::function<void(platform::web::WebBackend& backend)> opened);

} // namespace program

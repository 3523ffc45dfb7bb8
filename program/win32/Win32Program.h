#pragma once

#include "app/MainSequence.h"
#include "platform/win32/ShowRequest.h"

#include <string>

namespace program::win32 {

// The story of Form1 in a window on Windows, with the captions baked at
// every Windows density and the resources it carries: what prechod.exe runs,
// and what the lateness measurement runs too.
app::Program win32Program(platform::win32::ShowRequest show);

// The running executable's path, with "/" between its folders as the
// shell's name rules expect.
std::string executablePath();

} // namespace program::win32

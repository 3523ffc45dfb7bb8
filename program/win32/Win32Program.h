#pragma once

#include "app/MainSequence.h"
#include "platform/win32/ShowRequest.h"
#include "scene/TextEngine.h"

#include <memory>
#include <string>

namespace program::win32 {

// The story of Form1 in a window on Windows, with the captions baked at
// Windows' 25 % steps, the text engine at every other density, and the
// resources it carries: what prechod.exe runs, and what the measurements run
// too.
app::Program win32Program(platform::win32::ShowRequest show);

// The text engine the program draws its captions with where none were
// baked: SDL_ttf over the DejaVu faces it carries.
std::unique_ptr<scene::TextEngine> faceTextEngine();

// The running executable's path, with "/" between its folders as the
// shell's name rules expect.
std::string executablePath();

} // namespace program::win32

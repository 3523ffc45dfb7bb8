#pragma once

#include "scene/TextEngine.h"

// The live text engine (fontconfig, FreeType and HarfBuzz through SDL2_ttf)
// as a module of its own, libprechod-text.so, which the desktop program
// opens only at a density whose captions were not baked: the dynamic loader
// then maps none of those libraries at start-up where the baked captions
// serve. The module lies beside the program proper.
namespace text {

inline constexpr char textModuleFile[] = "libprechod-text.so";
inline constexpr char textModuleEntry[] = "prechod_make_text_engine";

// Changes whenever what crosses between the program and the module changes
// (scene::TextEngine and the types it takes and gives), so that a module of
// another build is refused instead of called.
inline constexpr int textModuleInterface = 1;

// The module's one entry: a new engine, owned by the caller, when the
// program was built for the module's interface; null when it was not.
// Throws base::Error (kind Font) when the engine cannot start.
using MakeTextEngine = scene::TextEngine* (*)(int interface);

} // namespace text

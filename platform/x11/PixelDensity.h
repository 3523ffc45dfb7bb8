#pragma once

namespace platform {

// The screen's pixel density: the X resource Xft.dpi, 96 when it is not set
// (the X server's own idea of its size is often made up, so SDL's is not
// used). Read through a connection of its own, so that it works before SDL
// has opened one.
int readPixelsPerInch();

} // namespace platform

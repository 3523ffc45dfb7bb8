#pragma once

#include <windows.h>

namespace platform::win32 {

// The screen's density as the system gives it to a program that is aware of
// each monitor's: logical pixels per inch, 96 at 100 %.
int systemPixelsPerInch();

// The outer size of a window of this style whose client area is
// width x height, with the frame the system draws at this density.
SIZE outerSize(DWORD style, int width, int height, int pixelsPerInch);

// The window (of this style) went to a screen of another density
// (WM_DPICHANGED, with the rectangle the system suggests): its client area
// keeps its size in pixels, only its frame follows the new density, and it
// is centred on the suggestion and painted anew.
void keepClientSize(HWND window, DWORD style, int pixelsPerInch, const RECT& suggested);

} // namespace platform::win32

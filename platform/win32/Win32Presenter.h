#pragma once

#include "platform/common/KeptPicture.h"
#include "scene/FrameBuffer.h"
#include "scene/Region.h"

#include <windows.h>

#include <span>

namespace platform::win32 {

// The pixels of the form's client area. Windows keeps nothing of a window's
// pixels, so a present copies the pass's damage into a copy of the picture
// kept here and sends it to the window at once with SetDIBitsToDevice;
// WM_PAINT paints the invalid area from that copy, also while the system
// moves or sizes the window in a loop of its own. The copy outlives the
// window it was shown in.
class Win32Presenter {
public:
    // Takes the damage of `frame` (clipped to it) into the kept picture and
    // copies it to the same place in `window` before it returns.
    void present(HWND window, const scene::FrameBuffer& frame, const scene::Region& damage);

    // Paints `window`'s invalid area (its WM_PAINT) from the kept picture.
    // Returns true when some of it lay beyond the picture (the window grew,
    // or nothing was presented yet): that part is black until the loop has
    // drawn it.
    bool paint(HWND window);

private:
    // Copies these areas of the kept picture to the window now.
    void send(HWND window, std::span<const RECT> areas);
    void sendToWindow(HDC dc, const RECT& area);

    // The picture as last presented.
    common::KeptPicture m_picture;
};

} // namespace platform::win32

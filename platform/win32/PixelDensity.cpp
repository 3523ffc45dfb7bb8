#include "platform/win32/PixelDensity.h"

#include "platform/win32/SystemFunction.h"
#include "scene/Types.h"

namespace platform::win32 {

int systemPixelsPerInch()
{
    using GetDpi = UINT(WINAPI*)();
    if (const auto getDpi = systemFunction<GetDpi>(L"user32.dll", "GetDpiForSystem"))
        if (const UINT dpi = getDpi())
            return static_cast<int>(dpi);
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : scene::kDefaultPixelsPerInch;
}

SIZE outerSize(DWORD style, int width, int height, int pixelsPerInch)
{
    RECT r{0, 0, width, height};
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    if (const auto adjust = systemFunction<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi"))
        adjust(&r, style, FALSE, 0, static_cast<UINT>(pixelsPerInch));
    else
        AdjustWindowRectEx(&r, style, FALSE, 0);
    return {r.right - r.left, r.bottom - r.top};
}

// The scene is laid out, and its pictures and captions are drawn, at the
// density read at start-up, so the client area keeps its size in pixels
// (the picture neither scaled nor cut, no margin added); only the frame,
// which the system draws at the new density, changes its size. The window
// is centred where the system suggests, so that it stays on the screen it
// was moved to however its size changes, rather than going back and forth
// between two.
void keepClientSize(HWND window, DWORD style, int pixelsPerInch, const RECT& suggested)
{
    if (IsIconic(window) || IsZoomed(window)) {
        // The system places a minimised or maximised window itself.
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    const LONG width = client.right;
    const LONG height = client.bottom;
    const auto placeCentred = [&](SIZE outer) {
        const int left = suggested.left + ((suggested.right - suggested.left) - outer.cx) / 2;
        const int top = suggested.top + ((suggested.bottom - suggested.top) - outer.cy) / 2;
        SetWindowPos(window, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    SIZE outer = outerSize(style, width, height, pixelsPerInch);
    placeCentred(outer);
    // The frame the system really drew may not be the one computed for the
    // density (a system that has not switched the window's density yet):
    // the difference is made up once, since the frame's size does not
    // depend on the window's.
    GetClientRect(window, &client);
    if (client.right != width || client.bottom != height) {
        outer.cx += width - client.right;
        outer.cy += height - client.bottom;
        placeCentred(outer);
    }
    // Painted anew from the kept picture, frame and all.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

} // namespace platform::win32

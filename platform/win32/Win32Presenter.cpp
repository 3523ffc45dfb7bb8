#include "platform/win32/Win32Presenter.h"

#include <cstdint>
#include <vector>

namespace platform::win32 {

void Win32Presenter::present(HWND window, const scene::FrameBuffer& frame, const scene::Region& damage)
{
    std::vector<RECT> areas;
    for (const scene::Rect& r : m_picture.take(frame, damage))
        areas.push_back(RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
            static_cast<LONG>(r.bottom)});
    send(window, areas);
}

void Win32Presenter::send(HWND window, std::span<const RECT> areas)
{
    if (areas.empty())
        return;
    if (HDC dc = GetDC(window)) {
        for (const RECT& area : areas)
            sendToWindow(dc, area);
        ReleaseDC(window, dc);
        // GDI batches its calls on this thread; they go now, not at the next one.
        GdiFlush();
    }
}

// Copies `area` (inside the kept picture) to the same place in the window:
// a top-down DIB of the area's rows alone, so that the call's row numbers
// leave no doubt.
void Win32Presenter::sendToWindow(HDC dc, const RECT& area)
{
    const int height = area.bottom - area.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = m_picture.width();
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t* rows = m_picture.row(area.top);
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.right - area.left),
        static_cast<DWORD>(height), area.left, 0, 0, static_cast<UINT>(height), rows, &info, DIB_RGB_COLORS);
}

bool Win32Presenter::paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return false;
    const RECT want = ps.rcPaint;
    RECT have{0, 0, m_picture.width(), m_picture.height()};
    RECT both;
    if (IntersectRect(&both, &want, &have))
        sendToWindow(dc, both);
    // Beyond the kept picture the loop is to draw; black until it has.
    const bool beyond = !EqualRect(&both, &want);
    if (beyond) {
        HRGN rest = CreateRectRgnIndirect(&want);
        HRGN kept = CreateRectRgnIndirect(&both);
        CombineRgn(rest, rest, kept, RGN_DIFF);
        FillRgn(dc, rest, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DeleteObject(kept);
        DeleteObject(rest);
    }
    EndPaint(window, &ps);
    return beyond;
}

} // namespace platform::win32

/*
 * Turns images of the window's icon into Win32 icons, keeps the handles and hands them to windows
 * by message. The constructor picks the images and makes the icons, setOn can then serve several
 * windows, and the destructor frees what was made. A handle stays null when no image was found or
 * making the icon failed, and both later steps skip it.
 */
#include "platform/win32/WindowIcons.h"

#include "platform/common/NearestIcon.h"

#include <algorithm>
#include <cstdint>

namespace platform::win32 {

namespace {

// An icon made from one image of the window's icon (0xAARRGGBB rows).
HICON iconOf(const app::WindowIcon& image)
{
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
    // A negative height makes the bitmap top-down: the first row in memory is the top one.
    header.bV5Height = -image.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(
        screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour)
        return nullptr;
    // At 32 bits a pixel the rows have no padding, so one copy fills them; the image must hold no
    // more than width * height pixels.
    std::copy(image.pixels.begin(), image.pixels.end(), static_cast<std::uint32_t*>(bits));
    // The colour bitmap's alpha decides; the mask must be there all the same.
    HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the icon was
    // made.
    DeleteObject(colour);
    if (mask)
        DeleteObject(mask);
    return icon;
}

} // namespace

WindowIcons::WindowIcons(std::span<const app::WindowIcon> images)
{
    if (const app::WindowIcon* big = common::nearestIcon(images, GetSystemMetrics(SM_CXICON)))
        m_big = iconOf(*big);
    if (const app::WindowIcon* small = common::nearestIcon(images, GetSystemMetrics(SM_CXSMICON)))
        m_small = iconOf(*small);
}

WindowIcons::~WindowIcons()
{
    if (m_big)
        DestroyIcon(m_big);
    if (m_small)
        DestroyIcon(m_small);
}

void WindowIcons::setOn(HWND window) const
{
    if (m_big)
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_big));
    if (m_small)
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_small));
}

} // namespace platform::win32

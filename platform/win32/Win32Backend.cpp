#include "platform/win32/Win32Backend.h"

#include "base/Error.h"
#include "platform/common/NearestIcon.h"
#include "platform/win32/Win32Error.h"

#include <algorithm>
#include <utility>

namespace platform::win32 {

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kApplicationClass[] = L"TApplication";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Invisible (no size), with a window menu of restore, minimise and close.
constexpr DWORD kApplicationStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

// A function of a system library newer than the oldest Windows the program
// runs on, or nothing.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = GetModuleHandleW(library);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The outer size of a form window whose client area is width x height.
SIZE outerSize(int width, int height, int pixelsPerInch)
{
    RECT r{0, 0, width, height};
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    if (const auto adjust = systemFunction<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi"))
        adjust(&r, kFormStyle, FALSE, 0, static_cast<UINT>(pixelsPerInch));
    else
        AdjustWindowRectEx(&r, kFormStyle, FALSE, 0);
    return {r.right - r.left, r.bottom - r.top};
}

// An icon made from one image of the window's icon (0xAARRGGBB rows).
HICON iconOf(const app::WindowIcon& image)
{
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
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
    std::copy(image.pixels.begin(), image.pixels.end(), static_cast<std::uint32_t*>(bits));
    // The colour bitmap's alpha decides; the mask must be there all the same.
    HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
    DeleteObject(colour);
    if (mask)
        DeleteObject(mask);
    return icon;
}

} // namespace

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

Win32Backend::Win32Backend(ShowRequest show)
    : m_wait(m_clock)
    , m_show(show)
    , m_instance(GetModuleHandleW(nullptr))
    , m_underWine(systemFunction<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = formProcedure;
    form.hInstance = m_instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;
    WNDCLASSEXW application = form;
    application.lpfnWndProc = applicationProcedure;
    application.lpszClassName = kApplicationClass;
    if (!RegisterClassExW(&form) || !RegisterClassExW(&application))
        throw base::Error(base::ErrorKind::System, lastErrorText("Cannot register the window class"));
}

Win32Backend::~Win32Backend()
{
    destroyWindow();
    UnregisterClassW(kFormClass, m_instance);
    UnregisterClassW(kApplicationClass, m_instance);
}

bool Win32Backend::terminationRequested()
{
    // A close comes as a message; only a window can be sent one.
    if (m_form)
        pumpMessages();
    return m_terminated;
}

void Win32Backend::createWindow(const app::WindowRequest& request)
{
    destroyWindow();
    const std::wstring title = widen(request.applicationTitle);
    m_application = CreateWindowExW(0, kApplicationClass, title.c_str(), kApplicationStyle,
        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, m_instance,
        this);
    if (!m_application)
        throw base::Error(base::ErrorKind::System, lastErrorText("Cannot create the application window"));
    // Its window menu offers restore, minimise and close only.
    if (HMENU menu = GetSystemMenu(m_application, FALSE)) {
        DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
    }
    const SIZE outer = outerSize(request.clientWidth, request.clientHeight, systemPixelsPerInch());
    const std::wstring caption = widen(request.caption);
    // Under wine an owned window becomes a transient of its owner's X
    // window, and an X window manager minimises a transient's owner with it:
    // wine then minimises the application window, hides the form it owns
    // (withdrawing its X window), and a restore through the window manager
    // maps that X window behind wine's back, where nothing paints it. The
    // form is therefore a window of its own there, minimised and restored
    // by the window manager as any other.
    m_form = CreateWindowExW(0, kFormClass, caption.c_str(), kFormStyle, request.left, request.top, outer.cx,
        outer.cy, m_underWine ? nullptr : m_application, nullptr, m_instance, this);
    if (!m_form) {
        const std::string reason = lastErrorText("Cannot create the window");
        destroyWindow();
        throw base::Error(base::ErrorKind::System, reason);
    }
    makeIcons(request.iconImages());
}

void Win32Backend::makeIcons(std::span<const app::WindowIcon> icons)
{
    if (const app::WindowIcon* big = common::nearestIcon(icons, GetSystemMetrics(SM_CXICON)))
        m_bigIcon = iconOf(*big);
    if (const app::WindowIcon* small = common::nearestIcon(icons, GetSystemMetrics(SM_CXSMICON)))
        m_smallIcon = iconOf(*small);
    for (HWND window : {m_application, m_form}) {
        if (m_bigIcon)
            SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
        if (m_smallIcon)
            SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
    }
}

void Win32Backend::showWindow()
{
    if (!m_form)
        return;
    m_visibility.reportFromNow();
    switch (m_show) {
    case ShowRequest::MinimizedNoActivate:
        // Only the task-bar entry; the form shows once it is restored.
        m_showFormOnRestore = true;
        ShowWindow(m_application, SW_SHOWMINNOACTIVE);
        break;
    case ShowRequest::Maximized:
        ShowWindow(m_application, SW_SHOWNA);
        ShowWindow(m_form, SW_SHOWMAXIMIZED);
        break;
    case ShowRequest::Normal:
        ShowWindow(m_application, SW_SHOWNA);
        ShowWindow(m_form, SW_SHOWNORMAL);
        SetForegroundWindow(m_form);
        break;
    }
}

void Win32Backend::hideWindow()
{
    if (m_form)
        ShowWindow(m_form, SW_HIDE);
    if (m_application)
        ShowWindow(m_application, SW_HIDE);
}

void Win32Backend::destroyWindow()
{
    // The form first: it is owned by the application window.
    if (m_form)
        DestroyWindow(std::exchange(m_form, nullptr));
    if (m_application)
        DestroyWindow(std::exchange(m_application, nullptr));
    if (m_bigIcon)
        DestroyIcon(std::exchange(m_bigIcon, nullptr));
    if (m_smallIcon)
        DestroyIcon(std::exchange(m_smallIcon, nullptr));
    m_showFormOnRestore = false;
    m_visibility = {};
}

void Win32Backend::pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            requestClose();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

app::WindowEvents Win32Backend::pollEvents()
{
    // Right after the timer woke the thread with nothing in its queue the
    // tick comes first: looking at the queue (a round trip to the server
    // under wine, and any X events gathered since the last present) would
    // only make it later. Whatever came at that very moment stays queued
    // and is taken by the next poll, which the loop makes after the tick's
    // handler and before it waits again (a wait returns at once while
    // anything is queued).
    if (!std::exchange(m_tickFirst, false))
        pumpMessages();
    m_events.visible = visibilityChange();
    if (m_terminated)
        m_events.closeRequested = true;
    return std::exchange(m_events, {});
}

// Whether any of the form can be seen, when that has changed since the last
// report: not while it or the application window is minimised, or hidden.
std::optional<bool> Win32Backend::visibilityChange()
{
    if (!m_form)
        return std::nullopt;
    m_visibility.mapped(IsWindowVisible(m_form));
    m_visibility.minimized(IsIconic(m_form) || IsIconic(m_application));
    return m_visibility.change();
}

void Win32Backend::waitUntil(std::optional<app::Time> deadline)
{
    m_tickFirst = m_wait.wait(deadline) == TimerWait::Wake::Timer;
}

void Win32Backend::present(const scene::FrameBuffer& frame, const scene::Region& damage)
{
    if (!m_form)
        return;
    std::vector<RECT> areas;
    for (const scene::Rect& r : m_picture.take(frame, damage))
        areas.push_back(RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
            static_cast<LONG>(r.bottom)});
    send(areas);
}

void Win32Backend::send(std::span<const RECT> areas)
{
    if (areas.empty())
        return;
    if (HDC dc = m_form ? GetDC(m_form) : nullptr) {
        for (const RECT& area : areas)
            sendToWindow(dc, area);
        ReleaseDC(m_form, dc);
        // GDI batches its calls on this thread; they go now, not at the next one.
        GdiFlush();
    }
}

// Copies `area` (inside the kept picture) to the same place in the window:
// a top-down DIB of the area's rows alone, so that the call's row numbers
// leave no doubt.
void Win32Backend::sendToWindow(HDC dc, const RECT& area)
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

void Win32Backend::paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    const RECT want = ps.rcPaint;
    RECT have{0, 0, m_picture.width(), m_picture.height()};
    RECT both;
    if (IntersectRect(&both, &want, &have))
        sendToWindow(dc, both);
    // Beyond the kept picture (the window grew, or nothing was presented
    // yet) the loop is to draw; black until it has.
    if (!EqualRect(&both, &want)) {
        HRGN rest = CreateRectRgnIndirect(&want);
        HRGN kept = CreateRectRgnIndirect(&both);
        CombineRgn(rest, rest, kept, RGN_DIFF);
        FillRgn(dc, rest, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DeleteObject(kept);
        DeleteObject(rest);
        m_events.exposed = true;
    }
    EndPaint(window, &ps);
}

// The window went to a screen of another density. The scene is laid out,
// and its pictures and captions are drawn, at the density read at start-up,
// so the client area keeps its size in pixels (the picture neither scaled
// nor cut, no margin added); only the frame, which the system draws at the
// new density, changes its size. The window is centred where the system
// suggests, so that it stays on the screen it was moved to however its size
// changes, rather than going back and forth between two.
void Win32Backend::keepClientSize(HWND window, int pixelsPerInch, const RECT& suggested)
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
    SIZE outer = outerSize(width, height, pixelsPerInch);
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

void Win32Backend::requestClose()
{
    m_terminated = true;
    m_events.closeRequested = true;
}

bool Win32Backend::takeEnding(UINT message, WPARAM w, LRESULT& result)
{
    switch (message) {
    case WM_CLOSE:
        // Nothing is asked: the loop ends and the window goes at exit.
        requestClose();
        result = 0;
        return true;
    case WM_QUERYENDSESSION:
        result = TRUE;
        return true;
    case WM_ENDSESSION:
        if (w)
            requestClose();
        result = 0;
        return true;
    default:
        return false;
    }
}

namespace {

// The backend a window's messages go to: handed in when the window is made
// (CreateWindowExW's last argument) and kept in its user data; none for the
// few messages that come before that.
void* windowOwner(HWND window, UINT message, LPARAM l)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace

LRESULT CALLBACK Win32Backend::formProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    auto* self = static_cast<Win32Backend*>(windowOwner(window, message, l));
    return self ? self->formMessage(window, message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK Win32Backend::applicationProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    auto* self = static_cast<Win32Backend*>(windowOwner(window, message, l));
    return self ? self->applicationMessage(window, message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT Win32Backend::formMessage(HWND window, UINT message, WPARAM w, LPARAM l)
{
    LRESULT result = 0;
    if (takeEnding(message, w, result))
        return result;
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        // WM_PAINT covers every pixel.
        return 1;
    case WM_SIZE:
        // A new size, or back from minimised: the loop draws it all anew.
        if (w != SIZE_MINIMIZED) {
            m_events.resized = std::pair{static_cast<int>(LOWORD(l)), static_cast<int>(HIWORD(l))};
            m_events.exposed = true;
        }
        return 0;
    case WM_DPICHANGED:
        keepClientSize(window, HIWORD(w), *reinterpret_cast<const RECT*>(l));
        return 0;
    case WM_SYSCOMMAND:
        // The form minimises the program: the application window goes to
        // the task bar, and takes the form it owns with it. Under wine the
        // X window manager keeps the form's own entry, and minimises and
        // restores the form itself.
        if ((w & 0xFFF0) == SC_MINIMIZE && m_application && !m_underWine) {
            ShowWindow(m_application, SW_MINIMIZE);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

LRESULT Win32Backend::applicationMessage(HWND window, UINT message, WPARAM w, LPARAM l)
{
    LRESULT result = 0;
    if (takeEnding(message, w, result))
        return result;
    switch (message) {
    case WM_SIZE:
        // Restored from the task bar: the form comes back as it was, or,
        // after a minimised start, in the normal state. Windows shows the
        // windows it hid with their owner by itself; wine does not always.
        if (w == SIZE_RESTORED && m_form && !IsWindowVisible(m_form)) {
            ShowWindow(m_form, m_showFormOnRestore ? SW_SHOWNORMAL : SW_SHOW);
            m_showFormOnRestore = false;
        }
        return 0;
    case WM_ACTIVATE:
        // Activating the task-bar entry activates the form.
        if (LOWORD(w) != WA_INACTIVE && m_form && IsWindowVisible(m_form)) {
            SetActiveWindow(m_form);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

void Win32Backend::showError(const std::string& title, const std::string& text)
{
    const HWND owner = m_form && IsWindowVisible(m_form) ? m_form : nullptr;
    MessageBoxW(owner, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace platform::win32

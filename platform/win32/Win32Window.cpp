#include "platform/win32/Win32Window.h"

#include "base/Error.h"
#include "platform/win32/PixelDensity.h"
#include "platform/win32/SystemFunction.h"
#include "platform/win32/Win32Error.h"

#include <string>
#include <utility>

namespace platform::win32 {

namespace {

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kApplicationClass[] = L"TApplication";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Invisible (no size), with a window menu of restore, minimise and close.
constexpr DWORD kApplicationStyle = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;

// The window a window's messages go to: handed in when the window is made
// (CreateWindowExW's last argument) and kept in its user data; none for the
// few messages that come before that.
Win32Window* windowOwner(HWND window, UINT message, LPARAM l)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace

Win32Window::Classes::Classes()
    : m_instance(GetModuleHandleW(nullptr))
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

Win32Window::Classes::~Classes()
{
    UnregisterClassW(kFormClass, m_instance);
    UnregisterClassW(kApplicationClass, m_instance);
}

Win32Window::Win32Window(const Classes& classes, const app::WindowRequest& request, Owner& owner)
    : m_owner(owner)
    , m_underWine(systemFunction<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr)
{
    const std::wstring title = widen(request.applicationTitle);
    m_application = CreateWindowExW(0, kApplicationClass, title.c_str(), kApplicationStyle,
        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr,
        classes.instance(), this);
    if (!m_application)
        throw base::Error(base::ErrorKind::System, lastErrorText("Cannot create the application window"));
    // Its window menu offers restore, minimise and close only.
    if (HMENU menu = GetSystemMenu(m_application, FALSE)) {
        DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
    }
    const SIZE outer = outerSize(kFormStyle, request.clientWidth, request.clientHeight, systemPixelsPerInch());
    const std::wstring caption = widen(request.caption);
    // Under wine an owned window becomes a transient of its owner's X
    // window, and an X window manager minimises a transient's owner with it:
    // wine then minimises the application window, hides the form it owns
    // (withdrawing its X window), and a restore through the window manager
    // maps that X window behind wine's back, where nothing paints it. The
    // form is therefore a window of its own there, minimised and restored
    // by the window manager as any other.
    m_form = CreateWindowExW(0, kFormClass, caption.c_str(), kFormStyle, request.left, request.top, outer.cx,
        outer.cy, m_underWine ? nullptr : m_application, nullptr, classes.instance(), this);
    if (!m_form) {
        const std::string reason = lastErrorText("Cannot create the window");
        DestroyWindow(std::exchange(m_application, nullptr));
        throw base::Error(base::ErrorKind::System, reason);
    }
    m_icons.emplace(request.iconImages());
    for (HWND window : {m_application, m_form})
        m_icons->setOn(window);
}

Win32Window::~Win32Window()
{
    // The form first: it is owned by the application window.
    DestroyWindow(std::exchange(m_form, nullptr));
    DestroyWindow(std::exchange(m_application, nullptr));
}

void Win32Window::show(ShowRequest request)
{
    switch (request) {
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

void Win32Window::hide()
{
    ShowWindow(m_form, SW_HIDE);
    ShowWindow(m_application, SW_HIDE);
}

bool Win32Window::shown() const
{
    return IsWindowVisible(m_form);
}

bool Win32Window::minimized() const
{
    return IsIconic(m_form) || IsIconic(m_application);
}

bool Win32Window::takeEnding(UINT message, WPARAM w, LRESULT& result)
{
    switch (message) {
    case WM_CLOSE:
        // Nothing is asked: the loop ends and the window goes at exit.
        m_owner.closeRequested();
        result = 0;
        return true;
    case WM_QUERYENDSESSION:
        result = TRUE;
        return true;
    case WM_ENDSESSION:
        if (w)
            m_owner.closeRequested();
        result = 0;
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK Win32Window::formProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    Win32Window* self = windowOwner(window, message, l);
    return self ? self->formMessage(window, message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK Win32Window::applicationProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    Win32Window* self = windowOwner(window, message, l);
    return self ? self->applicationMessage(window, message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT Win32Window::formMessage(HWND window, UINT message, WPARAM w, LPARAM l)
{
    LRESULT result = 0;
    if (takeEnding(message, w, result))
        return result;
    switch (message) {
    case WM_PAINT:
        m_owner.paint(window);
        return 0;
    case WM_ERASEBKGND:
        // WM_PAINT covers every pixel.
        return 1;
    case WM_SIZE:
        // A new size, or back from minimised: the loop draws it all anew.
        if (w != SIZE_MINIMIZED)
            m_owner.resized(static_cast<int>(LOWORD(l)), static_cast<int>(HIWORD(l)));
        return 0;
    case WM_DPICHANGED:
        keepClientSize(window, kFormStyle, HIWORD(w), *reinterpret_cast<const RECT*>(l));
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

LRESULT Win32Window::applicationMessage(HWND window, UINT message, WPARAM w, LPARAM l)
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

} // namespace platform::win32

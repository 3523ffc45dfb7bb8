#include "platform/win32/Win32Backend.h"

#include "platform/win32/Win32Error.h"

#include <utility>

namespace platform::win32 {

Win32Backend::Win32Backend(ShowRequest show)
    : m_wait(m_clock)
    , m_show(show)
{
}

Win32Backend::~Win32Backend() = default;

bool Win32Backend::terminationRequested()
{
    // A close comes as a message; only a window can be sent one.
    if (m_window)
        pumpMessages();
    return m_terminated;
}

void Win32Backend::createWindow(const app::WindowRequest& request)
{
    destroyWindow();
    Win32Window::Owner& owner = *this;
    m_window = std::make_unique<Win32Window>(m_classes, request, owner);
}

void Win32Backend::showWindow()
{
    if (!m_window)
        return;
    m_visibility.reportFromNow();
    m_window->show(m_show);
}

void Win32Backend::hideWindow()
{
    if (m_window)
        m_window->hide();
}

void Win32Backend::destroyWindow()
{
    m_window.reset();
    m_visibility = {};
}

void Win32Backend::pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            closeRequested();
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
    if (!m_window)
        return std::nullopt;
    m_visibility.mapped(m_window->shown());
    m_visibility.minimized(m_window->minimized());
    return m_visibility.change();
}

void Win32Backend::waitUntil(std::optional<app::Time> deadline)
{
    m_tickFirst = m_wait.wait(deadline) == TimerWait::Wake::Timer;
}

void Win32Backend::present(const scene::FrameBuffer& frame, const scene::Region& damage)
{
    if (m_window)
        m_presenter.present(m_window->form(), frame, damage);
}

void Win32Backend::showError(const std::string& title, const std::string& text)
{
    const HWND owner = m_window && m_window->shown() ? m_window->form() : nullptr;
    MessageBoxW(owner, widen(text).c_str(), widen(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void Win32Backend::paint(HWND form)
{
    if (m_presenter.paint(form))
        m_events.exposed = true;
}

void Win32Backend::resized(int width, int height)
{
    m_events.resized = std::pair{width, height};
    m_events.exposed = true;
}

void Win32Backend::closeRequested()
{
    m_terminated = true;
    m_events.closeRequested = true;
}

} // namespace platform::win32

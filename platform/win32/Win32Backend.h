#pragma once

#include "app/Backend.h"
#include "platform/common/WindowVisibility.h"
#include "platform/win32/PixelDensity.h"
#include "platform/win32/QpcClock.h"
#include "platform/win32/ShowRequest.h"
#include "platform/win32/TimerWait.h"
#include "platform/win32/Win32Presenter.h"
#include "platform/win32/Win32Window.h"

#include <windows.h>

#include <memory>
#include <optional>

namespace platform::win32 {

// The program's backend on Windows: the form and its owner window
// (Win32Window), whose pixels Win32Presenter sends and repaints from the
// picture it keeps, at the density the system gives (PixelDensity).
//
// The clock is QueryPerformanceCounter; the loop waits in one
// MsgWaitForMultipleObjectsEx on a high-resolution waitable timer armed at
// the next deadline (TimerWait), and the thread's messages are pumped when
// the loop takes its events. present() sends the pass's damage to the
// window before it returns (the loop presents once a pass, after every tick
// due by then). A close (the close box, Alt+F4, the task-bar entry's menu,
// taskkill without /F, the session ending) is a termination request: exit
// code 0.
class Win32Backend final : public app::Backend, private Win32Window::Owner {
public:
    // Registers the window classes and makes the timer; throws
    // base::Error when it cannot. `show` is the launcher's request,
    // applied by showWindow().
    explicit Win32Backend(ShowRequest show = startupShowRequest());
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    const app::Clock& clock() const override { return m_clock; }
    int pixelsPerInch() override { return systemPixelsPerInch(); }
    bool terminationRequested() override;

    void createWindow(const app::WindowRequest& request) override;
    // Shows the window as the launcher asked (Win32Window::show()).
    void showWindow() override;
    void hideWindow() override;
    void destroyWindow() override;

    app::WindowEvents pollEvents() override;
    void waitUntil(std::optional<app::Time> deadline) override;
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override;
    void showError(const std::string& title, const std::string& text) override;

private:
    // What the window's messages ask.
    void paint(HWND form) override;
    void resized(int width, int height) override;
    void closeRequested() override;

    void pumpMessages();
    std::optional<bool> visibilityChange();

    QpcClock m_clock;
    TimerWait m_wait;
    ShowRequest m_show;
    // Before the window, which goes first.
    Win32Window::Classes m_classes;
    Win32Presenter m_presenter;
    std::unique_ptr<Win32Window> m_window;
    app::WindowEvents m_events; // gathered by the window procedures
    bool m_terminated = false;
    bool m_tickFirst = false; // the timer, not a message, ended the last wait
    common::WindowVisibility m_visibility;
};

} // namespace platform::win32

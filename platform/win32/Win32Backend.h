#pragma once

#include "app/Backend.h"
#include "platform/common/KeptPicture.h"
#include "platform/common/WindowVisibility.h"
#include "platform/win32/QpcClock.h"
#include "platform/win32/ShowRequest.h"
#include "platform/win32/TimerWait.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::win32 {

// The screen's density as the system gives it to a program that is aware of
// each monitor's: logical pixels per inch, 96 at 100 %.
int systemPixelsPerInch();

// The program's backend on Windows: the form's window, owned by an
// invisible application window that stands for the program in the task bar
// with the application title and the icon (the form has no task-bar button
// of its own), as a Delphi program's windows are. Under wine, where an X
// window manager keeps the windows, the form is not owned (see
// createWindow()).
//
// The clock is QueryPerformanceCounter; the loop waits in one
// MsgWaitForMultipleObjectsEx on a high-resolution waitable timer armed at
// the next deadline. present() copies the pass's damage into a copy of the
// picture kept here and sends it to the window at once with
// SetDIBitsToDevice (the loop presents once a pass, after every tick due by
// then); WM_PAINT paints the invalid area from that copy, also while the system
// moves or sizes the window in a loop of its own. A close (the close box,
// Alt+F4, the task-bar entry's menu, taskkill without /F, the session
// ending) is a termination request: exit code 0.
class Win32Backend final : public app::Backend {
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
    // Shows the window as the launcher asked: normal and active, maximised,
    // or only the task-bar entry, minimised and not active, until the user
    // restores it.
    void showWindow() override;
    void hideWindow() override;
    void destroyWindow() override;

    app::WindowEvents pollEvents() override;
    void waitUntil(std::optional<app::Time> deadline) override;
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override;
    void showError(const std::string& title, const std::string& text) override;

private:
    static LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK applicationProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT formMessage(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT applicationMessage(HWND window, UINT message, WPARAM w, LPARAM l);
    // What both windows do with a request to end.
    bool takeEnding(UINT message, WPARAM w, LRESULT& result);
    void requestClose();

    void pumpMessages();
    void paint(HWND window);
    void sendToWindow(HDC dc, const RECT& area);
    void keepClientSize(HWND window, int pixelsPerInch, const RECT& suggested);
    // Copies these areas of the kept picture to the window now.
    void send(std::span<const RECT> areas);
    std::optional<bool> visibilityChange();
    void makeIcons(std::span<const app::WindowIcon> icons);

    QpcClock m_clock;
    TimerWait m_wait;
    ShowRequest m_show;
    HINSTANCE m_instance;
    bool m_underWine; // an X window manager, not Windows' task bar, keeps the windows
    HWND m_application = nullptr;
    HWND m_form = nullptr;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    // The picture as last presented: what WM_PAINT paints.
    common::KeptPicture m_picture;
    app::WindowEvents m_events; // gathered by the window procedures
    bool m_terminated = false;
    bool m_tickFirst = false; // the timer, not a message, ended the last wait
    bool m_showFormOnRestore = false; // started minimised, not yet restored
    common::WindowVisibility m_visibility;
};

} // namespace platform::win32

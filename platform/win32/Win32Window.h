#pragma once

#include "app/Backend.h"
#include "platform/win32/ShowRequest.h"
#include "platform/win32/WindowIcons.h"

#include <windows.h>

#include <optional>

namespace platform::win32 {

// The program's windows, as a Delphi program's are: the form's window,
// owned by an invisible application window that stands for the program in
// the task bar with the application title and the icon (the form has no
// task-bar button of its own). Under wine, where an X window manager keeps
// the windows, the form is not owned (see the constructor).
//
// Their window procedures handle what concerns the windows alone (a
// minimise, a restore from the task bar, a move to a screen of another
// density); what concerns the loop goes to the owner.
class Win32Window {
public:
    // What the windows' messages ask of the one who made them.
    class Owner {
    public:
        // The form's WM_PAINT: paint its invalid area.
        virtual void paint(HWND form) = 0;
        // The form's client area has this size, anew or again after it was
        // minimised.
        virtual void resized(int width, int height) = 0;
        // A request to end: the close box, Alt+F4, the task-bar entry's menu,
        // taskkill without /F, the session ending.
        virtual void closeRequested() = 0;

    protected:
        ~Owner() = default;
    };

    // The two windows' classes, registered for as long as this lives, which
    // must be longer than any window of them.
    class Classes {
    public:
        // Throws base::Error when they cannot be registered.
        Classes();
        ~Classes();
        Classes(const Classes&) = delete;
        Classes& operator=(const Classes&) = delete;

        HINSTANCE instance() const { return m_instance; }

    private:
        HINSTANCE m_instance;
    };

    // Makes both windows, hidden, the form's client area at the requested
    // place and size at the system's density, with the request's icon;
    // throws base::Error when it cannot, leaving no window behind.
    Win32Window(const Classes& classes, const app::WindowRequest& request, Owner& owner);
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND form() const { return m_form; }

    // Shows the windows as the launcher asked: the form normal and active,
    // or maximised, or only the task-bar entry, minimised and not active,
    // until the user restores it.
    void show(ShowRequest request);
    void hide();

    // Whether the form is shown (it may be minimised).
    bool shown() const;
    // Whether the form, or the application window that owns it, is minimised.
    bool minimized() const;

private:
    static LRESULT CALLBACK formProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK applicationProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT formMessage(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT applicationMessage(HWND window, UINT message, WPARAM w, LPARAM l);
    // What both windows do with a request to end.
    bool takeEnding(UINT message, WPARAM w, LRESULT& result);

    Owner& m_owner;
    bool m_underWine; // an X window manager, not Windows' task bar, keeps the windows
    HWND m_application = nullptr;
    HWND m_form = nullptr;
    // Made once both windows are; they go before it.
    std::optional<WindowIcons> m_icons;
    bool m_showFormOnRestore = false; // started minimised, not yet restored
};

} // namespace platform::win32

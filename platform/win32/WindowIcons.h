#pragma once

#include "app/Backend.h"

#include <windows.h>

#include <span>

namespace platform::win32 {

// The two icons a window shows: the big one (Alt+Tab, the task bar) and
// the small one (the caption, the task bar's smaller entries), each made
// from the icon's image nearest the size the system uses for it. They are
// the windows' for as long as this lives, which must be longer than the
// windows given them.
class WindowIcons {
public:
    // An icon this cannot make is left out; the window keeps its class's.
    explicit WindowIcons(std::span<const app::WindowIcon> images);
    ~WindowIcons();
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;

    // Gives `window` both icons.
    void setOn(HWND window) const;

private:
    HICON m_big = nullptr;
    HICON m_small = nullptr;
};

} // namespace platform::win32

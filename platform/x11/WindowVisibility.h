#pragma once

#include <optional>

namespace platform::x11 {

// What can be seen of the window, from what the window system said, and
// what the loop was last told: any of the client area can be seen while
// the window is mapped, not minimised and not fully covered.
class WindowVisibility {
public:
    void mapped()
    {
        // The server reports how much is covered anew.
        m_mapped = true;
        m_obscured = false;
    }
    void unmapped() { m_mapped = false; }
    void minimized(bool yes) { m_minimized = yes; }
    void obscured(bool yes) { m_obscured = yes; }

    // The new visibility when it differs from what the loop was last told.
    std::optional<bool> change()
    {
        const bool now = m_mapped && !m_minimized && !m_obscured;
        if (now == m_reported)
            return std::nullopt;
        m_reported = now;
        return now;
    }

private:
    bool m_mapped = false;
    bool m_minimized = false;
    bool m_obscured = false;
    bool m_reported = false;
};

} // namespace platform::x11

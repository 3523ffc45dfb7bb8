#pragma once

#include <optional>

namespace platform::common {

// Whether any of the window's client area can be seen, from what the window
// system says, and what the loop was last told: it can be while the window
// is mapped, not minimised and not fully covered.
//
// Until the first report the loop takes the window as visible, so a report
// comes only when that changes: nothing while the window stays as it was
// first shown, and nothing before it shows at all (a window that has not
// yet been mapped is not hidden from the user, only not there yet).
class WindowVisibility {
public:
    // The window was asked to show, where that takes effect at once (Windows):
    // its state is reported from now on, a window that did not show too.
    void reportFromNow() { m_reporting = true; }
    // Mapped, or not. A map also starts the reports (X11 tells of it a
    // moment after the request); the server reports how much is covered anew.
    void mapped(bool yes)
    {
        m_mapped = yes;
        if (yes) {
            m_reporting = true;
            m_obscured = false;
        }
    }
    void minimized(bool yes) { m_minimized = yes; }
    // Fully covered: by other windows, or a page in a background tab.
    void obscured(bool yes) { m_obscured = yes; }

    // The new visibility when it differs from what the loop was last told.
    std::optional<bool> change()
    {
        if (!m_reporting)
            return std::nullopt;
        const bool now = m_mapped && !m_minimized && !m_obscured;
        if (now == m_reported)
            return std::nullopt;
        m_reported = now;
        return now;
    }

private:
    bool m_reporting = false;
    bool m_mapped = false;
    bool m_minimized = false;
    bool m_obscured = false;
    bool m_reported = true; // what the loop takes until told otherwise
};

} // namespace platform::common

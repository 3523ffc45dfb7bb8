#pragma once

namespace platform::x11 {

// When SDL's event pump is worth its cost. It costs a dozen reads of the X
// connection, and most passes of the loop follow a timer wake-up with
// nothing from the window system, so it runs only when something may have
// come (the X connection woke the wait, or the program called into SDL or
// Xlib, which may have read events into their queues), and every so many
// passes for SDL's own delayed work.
class PumpSchedule {
public:
    // The program called into SDL or Xlib.
    void touched() { m_touched = true; }
    // Takes the mark of touched().
    bool takeTouched()
    {
        const bool was = m_touched;
        m_touched = false;
        return was;
    }
    // Whether the next pass pumps for a reason of its own.
    bool wanted() const { return m_wanted; }
    void want(bool yes) { m_wanted = yes; }

    // Whether this pass pumps: when wanted, or once every so many passes.
    // A pump calls into SDL, so it counts as touched.
    bool pumpNow()
    {
        if (!m_wanted && ++m_passesSincePump < kEveryPasses)
            return false;
        m_wanted = false;
        m_touched = true;
        m_passesSincePump = 0;
        return true;
    }

private:
    static constexpr int kEveryPasses = 64;
    bool m_wanted = true;
    bool m_touched = true;
    int m_passesSincePump = 0;
};

} // namespace platform::x11

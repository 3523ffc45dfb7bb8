#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace replay {

// One line on a terminal that follows a long export: the moment reached of
// the end, and the frames written. It appears only once the work has run for
// `delay` (short work stays silent), is rewritten in place at most every
// `interval`, and is cleared at the end.
class Progress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Shows nothing unless `enabled` (see forTerminal).
    Progress(std::FILE* out, std::int64_t endMs, bool enabled, Clock clock = std::chrono::steady_clock::now);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Whether progress belongs on `out`: a terminal, and not silenced.
    static bool forTerminal(std::FILE* out, bool quiet = false);

    void update(std::int64_t atMs, std::size_t frames);
    // A word put before the line, for work done in more than one pass.
    void setStage(std::string stage) { m_stage = std::move(stage); }
    // Clears the line if it was shown. Also on destruction.
    void finish();

    bool shown() const { return m_width > 0; }

    static constexpr std::chrono::milliseconds delay{1000};
    static constexpr std::chrono::milliseconds interval{100};

private:
    std::FILE* m_out;
    std::int64_t m_endMs;
    bool m_enabled;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
    std::size_t m_width = 0; // of the line on the terminal
    std::string m_stage;
};

// "12.340 s of 34.000 s, 1234 frames"
std::string describeProgress(std::int64_t atMs, std::int64_t endMs, std::size_t frames);

} // namespace replay

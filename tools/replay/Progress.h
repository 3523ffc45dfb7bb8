#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
    // Which pass of how many plays now: the percentage and the time left
    // are of the whole work, each pass counted as an equal share.
    void setPass(int index, int count)
    {
        m_pass = index;
        m_passes = count > 0 ? count : 1;
    }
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
    int m_pass = 0;
    int m_passes = 1;
};

// "12.340 s of 34.000 s, 1234 frames"
std::string describeProgress(std::int64_t atMs, std::int64_t endMs, std::size_t frames);
// "36%, 12.340 s of 34.000 s, 1234 frames, 0:02 elapsed, about 0:04 left":
// `done` is the share of the whole work done (0 to 1); the time left is the
// time so far stretched over what remains, unknown before anything is done.
std::string describeProgress(double done, std::int64_t atMs, std::int64_t endMs, std::size_t frames,
    std::chrono::milliseconds elapsed);

// What a run wrote, for the line that ends it on a terminal.
struct WrittenOutput {
    std::string path;
    std::uintmax_t bytes = 0;
    std::size_t frames = 0; // pictures in it, or files of a sequence
    std::int64_t durationMs = -1; // none for a single picture
    bool folder = false;
};
// "wrote story.gif (1.2 MB, 34.000 s, 123 frames), frames/ (341 files, 5.0 MB, 34.000 s)"
std::string describeWritten(const std::vector<WrittenOutput>& outputs);

} // namespace replay

/*
 * Words the progress line and the closing summary, and keeps the progress line up to date on a
 * terminal. Progress::update() may be called at any rate, but prints only when its clock says a
 * line is due; it overwrites the line before, whose width is kept in m_width. finish() blanks that
 * line, also from the destructor, so that later output starts on an empty one.
 */
#include "tools/replay/Progress.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace replay {

namespace {

std::string seconds(std::int64_t ms)
{
    char text[32];
    // The sign is written apart because -500 / 1000 is 0 and would lose it: -500 gives "-0.500 s".
    std::snprintf(text, sizeof text, "%s%lld.%03lld s", ms < 0 ? "-" : "", static_cast<long long>(std::abs(ms) / 1000),
        static_cast<long long>(std::abs(ms) % 1000));
    return text;
}

// "0:07", "12:34", "1:02:03"
std::string clockTime(std::chrono::milliseconds t)
{
    const long long total = std::max<long long>(0, t.count() / 1000);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

// "812 B", "3.4 kB", "1.2 MB": decimal units, as file managers show them.
std::string size(std::uintmax_t bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + " B";
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes);
    int unit = -1;
    // 999.95 and not 1000, as "%.1f" would round up to "1000.0 kB"; 999,960 bytes become "1.0 MB".
    // From 1000 bytes on the loop runs at least once, so `unit` is no longer -1 when it serves as
    // an index.
    while (value >= 999.95 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

} // namespace

std::string describeProgress(double done, std::int64_t atMs, std::int64_t endMs, std::size_t frames,
    std::chrono::milliseconds elapsed)
{
    done = std::clamp(done, 0.0, 1.0);
    std::string line = std::to_string(static_cast<int>(done * 100)) + "%, " + describeProgress(atMs, endMs, frames) + ", "
        + clockTime(elapsed) + " elapsed";
    if (done > 0) {
        // Supposes the same pace to the end: 30 s for a quarter leaves 30 × 0.75 / 0.25 = 90 s. At
        // 0 there is nothing to divide by.
        const auto left = std::chrono::milliseconds(static_cast<long long>(elapsed.count() * (1 - done) / done));
        line += ", about " + clockTime(left) + " left";
    }
    return line;
}

std::string describeWritten(const std::vector<WrittenOutput>& outputs)
{
    std::string line = "wrote";
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const WrittenOutput& o = outputs[i];
        line += (i ? ", " : " ") + o.path + " (";
        if (o.folder)
            line += std::to_string(o.frames) + (o.frames == 1 ? " file, " : " files, ");
        line += size(o.bytes);
        if (o.durationMs >= 0)
            line += ", " + seconds(o.durationMs);
        if (!o.folder && o.durationMs >= 0)
            line += ", " + std::to_string(o.frames) + (o.frames == 1 ? " frame" : " frames");
        line += ")";
    }
    return line;
}

std::string describeProgress(std::int64_t atMs, std::int64_t endMs, std::size_t frames)
{
    return seconds(atMs) + " of " + seconds(endMs) + ", " + std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

// m_start calls m_clock, so the class must declare m_clock first. The clock is called even when
// the display is disabled, so it must not be empty.
Progress::Progress(std::FILE* out, std::int64_t endMs, bool enabled, Clock clock)
    : m_out(out)
    , m_endMs(endMs)
    , m_enabled(enabled && out)
    , m_clock(std::move(clock))
    , m_start(m_clock())
{
}

Progress::~Progress()
{
    finish();
}

bool Progress::forTerminal(std::FILE* out, bool quiet)
{
    return !quiet && out && ::isatty(fileno(out));
}

void Progress::update(std::int64_t atMs, std::size_t frames)
{
    if (!m_enabled)
        return;
    const auto now = m_clock();
    // Nothing appears during the first `delay`, so a quick run stays silent; after that, calls
    // closer together than `interval` are dropped.
    if (now - m_start < delay || (shown() && now - m_lastShown < interval))
        return;
    m_lastShown = now;
    // Each pass has an equal share: halfway through with m_pass 1 and m_passes 2 gives (1 + 0.5) /
    // 2 = 0.75. An end of 0 counts as a whole pass.
    const double done = (m_pass + (m_endMs > 0 ? static_cast<double>(atMs) / m_endMs : 1.0)) / m_passes;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start);
    std::string line = (m_stage.empty() ? "" : m_stage + ": ") + describeProgress(done, atMs, m_endMs, frames, elapsed);
    const std::size_t width = line.size();
    // Spaces cover what a longer line before left.
    if (width < m_width)
        line.append(m_width - width, ' ');
    std::fprintf(m_out, "\r%s", line.c_str());
    std::fflush(m_out);
    // The width without the padding: after 60 and then 50 characters, the next line has only 50 to
    // cover.
    m_width = width;
}

void Progress::finish()
{
    if (!shown())
        return;
    std::fprintf(m_out, "\r%s\r", std::string(m_width, ' ').c_str());
    std::fflush(m_out);
    m_width = 0;
}

} // namespace replay

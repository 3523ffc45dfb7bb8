#include "tools/replay/Progress.h"

#include <cstdlib>
#include <unistd.h>

namespace replay {

namespace {

std::string seconds(std::int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%03lld s", ms < 0 ? "-" : "", static_cast<long long>(std::abs(ms) / 1000),
        static_cast<long long>(std::abs(ms) % 1000));
    return text;
}

} // namespace

std::string describeProgress(std::int64_t atMs, std::int64_t endMs, std::size_t frames)
{
    return seconds(atMs) + " of " + seconds(endMs) + ", " + std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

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
    if (now - m_start < delay || (shown() && now - m_lastShown < interval))
        return;
    m_lastShown = now;
    std::string line = (m_stage.empty() ? "" : m_stage + ": ") + describeProgress(atMs, m_endMs, frames);
    const std::size_t width = line.size();
    // Spaces cover what a longer line before left.
    if (width < m_width)
        line.append(m_width - width, ' ');
    std::fprintf(m_out, "\r%s", line.c_str());
    std::fflush(m_out);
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

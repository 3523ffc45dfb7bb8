#include "scene/FrameBuffer.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace scene {

FrameBuffer::FrameBuffer(int width, int height, TColor fill)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_pixels(static_cast<std::size_t>(m_width) * m_height, toPixel(fill))
    , m_rowWrites(static_cast<std::size_t>(m_height))
{
}

FrameBuffer::FrameBuffer(const FrameBuffer& other)
    : m_width(other.m_width)
    , m_height(other.m_height)
    , m_pixels(other.m_pixels)
    , m_rowWrites(static_cast<std::size_t>(m_height))
{
}

FrameBuffer::FrameBuffer(FrameBuffer&& other) noexcept
    : m_width(std::exchange(other.m_width, 0))
    , m_height(std::exchange(other.m_height, 0))
    , m_pixels(std::move(other.m_pixels))
    , m_rowWrites(static_cast<std::size_t>(m_height))
{
    // What is left of the other is empty, and a frame of its own too.
    other.m_pixels.clear();
    other.m_rowWrites.clear();
    other.m_identity = newIdentity();
}

FrameBuffer& FrameBuffer::operator=(const FrameBuffer& other)
{
    if (this != &other)
        *this = FrameBuffer(other);
    return *this;
}

FrameBuffer& FrameBuffer::operator=(FrameBuffer&& other) noexcept
{
    if (this == &other)
        return *this;
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_pixels = std::move(other.m_pixels);
    other.m_pixels.clear();
    other.m_rowWrites.clear();
    other.m_identity = newIdentity();
    // New pixels: every row counts as written, after anything asked about.
    m_anyRowWritten = ++m_writes;
    m_rowWrites.assign(static_cast<std::size_t>(m_height), RowWrites{});
    return *this;
}

void FrameBuffer::noteComposed(int y, std::int64_t begin, std::int64_t end)
{
    RowWrites& row = m_rowWrites[static_cast<std::size_t>(y)];
    if (row.count > 0 && row.writes[0].at == m_writes) {
        row.writes[0].begin = std::min(row.writes[0].begin, begin);
        row.writes[0].end = std::max(row.writes[0].end, end);
    } else {
        if (row.count == RowWrites::kKept)
            row.forgotten = row.writes[--row.count].at;
        std::copy_backward(row.writes, row.writes + row.count, row.writes + row.count + 1);
        row.writes[0] = {m_writes, begin, end};
        ++row.count;
    }
}

FrameBuffer::Columns FrameBuffer::writtenSince(int y, WriteMoment since) const
{
    const RowWrites& row = m_rowWrites[static_cast<std::size_t>(y)];
    if (m_anyRowWritten >= since || row.forgotten >= since)
        return {0, m_width};
    Columns c;
    for (int i = 0; i < row.count && row.writes[i].at >= since; ++i) {
        const RowWrites::Write& w = row.writes[i];
        if (c.begin >= c.end)
            c = {w.begin, w.end};
        else
            c = {std::min(c.begin, w.begin), std::max(c.end, w.end)};
    }
    return c;
}

std::uint64_t FrameBuffer::newIdentity()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void FrameBuffer::resize(int width, int height, TColor fill)
{
    FrameBuffer resized(width, height, fill);
    int w = std::min(m_width, resized.m_width);
    int h = std::min(m_height, resized.m_height);
    for (int y = 0; y < h; ++y)
        std::copy_n(rowAt(y), w, resized.rowAt(y));
    *this = std::move(resized);
}

} // namespace scene

#include "codec/ByteReader.h"

#include "codec/DecodeError.h"

#include <cassert>

namespace codec {

void truncated(const char* what)
{
    throw DecodeError(Fault::Truncated, std::string(what) + " cut short");
}

void invalid(const char* what)
{
    throw DecodeError(Fault::Invalid, what);
}

std::span<const std::uint8_t> ByteReader::take(std::uint64_t count, const char* what)
{
    if (count > remaining())
        truncated(what);
    auto bytes = m_bytes.subspan(m_pos, static_cast<std::size_t>(count));
    m_pos += static_cast<std::size_t>(count);
    return bytes;
}

std::uint16_t ByteReader::u16(const char* what)
{
    return le16(take(2, what), 0);
}

std::uint32_t ByteReader::u32(const char* what)
{
    return le32(take(4, what), 0);
}

ByteReader ByteReader::window(std::uint64_t count)
{
    const std::uint64_t left = remaining();
    return ByteReader(take(count < left ? count : left));
}

ByteReader ByteReader::at(std::uint64_t offset, std::uint64_t count, const char* what) const
{
    if (offset > m_bytes.size() || count > m_bytes.size() - offset)
        truncated(what);
    return ByteReader(m_bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    assert(at + 2 <= b.size());
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    assert(at + 4 <= b.size());
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8
        | static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

} // namespace codec

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace codec {

// Reads forward through a span of bytes, little-endian. A read that would
// run past the end raises DecodeError (Fault::Truncated) naming `what`;
// nothing outside the span is ever touched.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    std::size_t remaining() const { return m_bytes.size() - m_pos; }

    std::span<const std::uint8_t> take(std::uint64_t count, const char* what = "data");
    void skip(std::uint64_t count, const char* what = "data") { take(count, what); }
    std::uint8_t u8(const char* what = "data") { return take(1, what)[0]; }
    std::uint16_t u16(const char* what = "data");
    std::uint32_t u32(const char* what = "data");
    std::int32_t i32(const char* what = "data") { return static_cast<std::int32_t>(u32(what)); }

    // The next `count` bytes as a reader of their own, cut short where this
    // one ends: reading past the window's end is then truncation as well.
    ByteReader window(std::uint64_t count);
    // A reader over `count` bytes at `offset` from the start of this one's
    // span, independent of the position; truncation if they are not all there.
    ByteReader at(std::uint64_t offset, std::uint64_t count, const char* what = "data") const;

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Little-endian numbers from a span whose length the caller has checked.
std::uint16_t le16(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at);

} // namespace codec

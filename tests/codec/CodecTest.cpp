// The byte reader and the bitmap header reader that pictures and the icon
// share: nothing is read past the end, numbers are little-endian, and each
// fault says what it is.
#include "codec/ByteReader.h"
#include "codec/DecodeError.h"
#include "codec/Dib.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using codec::ByteReader;
using codec::Fault;

// Feeds small hand-made byte arrays to the codec's readers, from single numbers up through the
// bitmap header and row arithmetic to the colour table. Tests of bad input go through faultOf,
// which runs a read and turns the DecodeError it throws into a plain Fault to compare. A read that
// throws nothing is recorded as a failure there, so the Invalid returned afterwards cannot make a
// test that expects Invalid pass.
Fault faultOf(auto&& read)
{
    try {
        read();
    } catch (const codec::DecodeError& e) {
        return e.fault();
    }
    ADD_FAILURE() << "no fault";
    return Fault::Invalid;
}

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd)
{
    const std::array<std::uint8_t, 7> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    ByteReader in(bytes);
    EXPECT_EQ(in.u8(), 0x01);
    EXPECT_EQ(in.u16(), 0x1234);
    EXPECT_EQ(in.u32(), 0x12345678u);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(faultOf([&] { in.u8(); }), Fault::Truncated);

    ByteReader negative{std::span(bytes).subspan(3)};
    EXPECT_EQ(negative.i32(), 0x12345678);
    const std::array<std::uint8_t, 4> minusTwo = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ByteReader(minusTwo).i32(), -2);
}

TEST(ByteReader, EveryReadThatWouldPassTheEndIsTruncation)
{
    const std::array<std::uint8_t, 5> bytes = {1, 2, 3, 4, 5};
    struct Case {
        const char* what;
        std::size_t skipFirst;
        std::function<void(ByteReader&)> read;
    };
    // The huge counts are there for wrap-around: with 64-bit sizes, 1 + (2^64 - 1) is 0, so a
    // check that added offset and count before comparing would let the read through.
    const std::vector<Case> cases = {
        {"u16 at the last byte", 4, [](ByteReader& in) { in.u16(); }},
        {"u32 over the end", 2, [](ByteReader& in) { in.u32(); }},
        {"take one more than is left", 1, [](ByteReader& in) { in.take(5); }},
        {"take a count near 2^64", 0, [](ByteReader& in) { in.take(~std::uint64_t(0)); }},
        {"at beyond the end", 0, [](ByteReader& in) { in.at(5, 1); }},
        {"at with a huge count", 0, [](ByteReader& in) { in.at(1, ~std::uint64_t(0)); }},
        {"at with a huge offset", 0, [](ByteReader& in) { in.at(~std::uint64_t(0), 1); }},
        {"window cut short, read past it", 3, [](ByteReader& in) { in.window(100).u32(); }},
    };
    for (const Case& c : cases) {
        ByteReader in(bytes);
        // Skipping happens outside faultOf, so a fault thrown here fails the test instead of
        // passing for the expected one.
        in.skip(c.skipFirst);
        EXPECT_EQ(faultOf([&] { c.read(in); }), Fault::Truncated) << c.what;
    }
    // A window ends where it says, even when more bytes follow.
    ByteReader in(bytes);
    ByteReader window = in.window(2);
    EXPECT_EQ(window.u16(), 0x0201);
    EXPECT_EQ(faultOf([&] { window.u8(); }), Fault::Truncated);
    EXPECT_EQ(in.u8(), 3);
    // The offset given to at() counts from the start of the data, not from the read position: in
    // stands at 3 by now, and three further on would be past the five bytes.
    EXPECT_EQ(in.at(3, 2).u16(), 0x0504);
}

// A 40-byte info header: 3 x -2 pixels (top-down), 4 bits per pixel.
constexpr std::array<std::uint8_t, 40> kHeader = {
    40, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 4, 0,
    0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    2, 0, 0, 0, 0, 0, 0, 0,
};

TEST(DibHeader, ReadsTheFieldsOfAnInfoHeader)
{
    ByteReader in(kHeader);
    const codec::DibHeader h = codec::readDibHeader(in);
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, -2);
    // A negative height marks rows stored top-down; rows() gives the count without the sign.
    EXPECT_EQ(h.rows(), 2);
    EXPECT_FALSE(h.bottomUp());
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bitsPerPixel, 4);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.imageSize, 8u);
    EXPECT_EQ(h.colorsUsed, 2u);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(DibHeader, SizesNoInfoHeaderHasAreInvalidAndShortOnesTruncated)
{
    struct Case {
        std::uint32_t size;
        std::size_t available;
        Fault fault;
    };
    // An impossible size is Invalid even when the data is short as well: 0xFFFFFFFF in 40 bytes
    // must not come out as Truncated. With only 3 bytes, the size field itself is cut off.
    for (const Case& c : {Case{12, 40, Fault::Invalid}, Case{39, 40, Fault::Invalid}, Case{1025, 2000, Fault::Invalid},
             Case{0xFFFFFFFF, 40, Fault::Invalid}, Case{40, 39, Fault::Truncated}, Case{124, 100, Fault::Truncated},
             Case{40, 3, Fault::Truncated}}) {
        std::vector<std::uint8_t> bytes(c.available, 0);
        // Writes the size little-endian, as far as the buffer reaches.
        for (int i = 0; i < 4 && i < static_cast<int>(bytes.size()); ++i)
            bytes[i] = static_cast<std::uint8_t>(c.size >> (8 * i));
        ByteReader in(bytes);
        EXPECT_EQ(faultOf([&] { codec::readDibHeader(in); }), c.fault) << c.size << " in " << c.available;
    }
    // INT32_MIN rows come out positive, without overflow.
    auto bytes = kHeader;
    bytes[8] = 0, bytes[9] = 0, bytes[10] = 0, bytes[11] = 0x80;
    ByteReader in(bytes);
    // 2^31 does not fit in 32 signed bits, so the count has to be widened before the sign is
    // dropped.
    EXPECT_EQ(codec::readDibHeader(in).rows(), std::int64_t(1) << 31);
}

TEST(DibRows, StrideRowOrderAndPackedIndices)
{
    // Rows are padded to a multiple of four bytes: 100 pixels of 4 bits take 50 bytes, stored as
    // 52, while 600 take exactly 300 and get no padding.
    EXPECT_EQ(codec::dibStride(100, 4), 52);
    EXPECT_EQ(codec::dibStride(150, 4), 76);
    EXPECT_EQ(codec::dibStride(600, 4), 300);
    EXPECT_EQ(codec::dibStride(1, 1), 4);
    EXPECT_EQ(codec::dibStride(33, 1), 8);
    EXPECT_EQ(codec::dibStride(5, 8), 8);
    // In a bottom-up picture of 3 rows the top row is stored last, at 3 - 1 - 0 = 2.
    EXPECT_EQ(codec::storedRow(0, 3, true), 2);
    EXPECT_EQ(codec::storedRow(0, 3, false), 0);

    // The leftmost pixel sits in the highest bits. 0x3C is 00111100, so at 1 bit pixel 13 is bit 5
    // from the top of the second byte, a 1.
    const std::array<std::uint8_t, 2> row = {0xA5, 0x3C};
    EXPECT_EQ(codec::packedIndex(row, 0, 4), 0xA);
    EXPECT_EQ(codec::packedIndex(row, 1, 4), 0x5);
    EXPECT_EQ(codec::packedIndex(row, 3, 4), 0xC);
    EXPECT_EQ(codec::packedIndex(row, 0, 1), 1);
    EXPECT_EQ(codec::packedIndex(row, 1, 1), 0);
    EXPECT_EQ(codec::packedIndex(row, 15, 1), 0);
    EXPECT_EQ(codec::packedIndex(row, 13, 1), 1);
    EXPECT_EQ(codec::packedIndex(row, 1, 8), 0x3C);
}

TEST(DibRows, UnpackingARowGivesEachPixelsIndex)
{
    // Every depth, and for 4 bits an odd count that ends in a byte's high
    // half; the byte past the count is never written.
    const std::array<std::uint8_t, 3> row = {0xA5, 0x3C, 0x7E};
    const struct {
        int bitsPerPixel;
        std::size_t count;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {4, 6, {0xA, 0x5, 0x3, 0xC, 0x7, 0xE}},
        {4, 5, {0xA, 0x5, 0x3, 0xC, 0x7}},
        {4, 1, {0xA}},
        {1, 10, {1, 0, 1, 0, 0, 1, 0, 1, 0, 0}},
        {8, 3, {0xA5, 0x3C, 0x7E}},
    };
    for (const auto& c : cases) {
        // The spare 0xFF at the end shows an overrun: with 5 pixels of 4 bits, code that wrote two
        // per byte would put 0xE there.
        std::vector<std::uint8_t> out(c.count + 1, 0xFF);
        codec::unpackIndices(row, c.count, c.bitsPerPixel, out.data());
        std::vector<std::uint8_t> expected = c.expected;
        expected.push_back(0xFF);
        EXPECT_EQ(out, expected) << c.bitsPerPixel << " bits, " << c.count << " pixels";
    }
}

TEST(DibColors, ReadsEntriesAndKeepsThoseTheDepthCanIndex)
{
    const std::array<std::uint8_t, 12> table = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    ByteReader in(table);
    // Three entries are stored and two kept, yet all 12 bytes are consumed, so whatever follows
    // the table is read from the right place.
    const auto colours = codec::readColorTable(in, 3, 2);
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[1].blue, 4);
    EXPECT_EQ(colours[1].green, 5);
    EXPECT_EQ(colours[1].red, 6);
    EXPECT_EQ(in.remaining(), 0u);
    // Eleven bytes lack only the unused fourth byte of the last entry, and that is still a
    // truncation.
    ByteReader shortTable{std::span(table).first(11)};
    EXPECT_EQ(faultOf([&] { codec::readColorTable(shortTable, 3, 3); }), Fault::Truncated);
}

} // namespace

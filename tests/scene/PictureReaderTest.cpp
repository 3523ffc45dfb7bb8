/*
 * Checks how a stored picture block, a length-prefixed class name, a 32-bit size S and then a
 * bitmap file, is turned into a Picture. The tests share one well-formed 3 x 2 block, kBlock3x2,
 * and most of them overwrite a field or cut the end of a copy, then compare the decoded indices as
 * text through rowsOf. Good input must give the expected rows, an unrecognised class name must
 * give no value, and bad data must throw base::Error with a fixed message and kind. S matters as
 * much as the block's real length: several tests vary one while keeping the other.
 */
#include "scene/Error.h"
#include "scene/Picture.h"
#include "scene/PictureBlock.h"
#include "scene/PictureReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using scene::Picture;
using Bytes = std::vector<std::uint8_t>;

// Joins the parts in order, so a block reads in the source as its sections: prefix, file header,
// info header, table, rows. Nothing is padded or checked; a size field inside a part keeps
// whatever value it was given.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Overwrites `size` little-endian bytes at `offset`.
Bytes patched(Bytes bytes, std::size_t offset, std::uint32_t value, int size = 4)
{
    // The copy taken by value is changed, so the shared constants stay intact and calls can be
    // nested to change several fields. at() throws if the offset lies outside the bytes, so a
    // wrong offset stops the test instead of corrupting memory. Size must not exceed 4, the width
    // of value. With value 126 and size 4 the bytes written are 126, 0, 0, 0.
    for (int i = 0; i < size; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// Keeps the first `size` bytes. A size above the current length would append zeros instead, so
// callers pass one no larger than the input. Size fields inside the bytes are not adjusted, which
// is how a test makes a block shorter than its own S claims.
Bytes truncated(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The block prefix: class name "TBitmap" and the bitmap file's size S.
Bytes bitmapPrefix(std::uint32_t fileSize)
{
    // Offset 8 is the size field: one length byte and seven name characters come before it. The
    // prefix is therefore 12 bytes long, and the bitmap file starts at offset 12 of a block.
    return patched({7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 0, 0, 0, 0}, 8, fileSize);
}

// The standard 16-colour table as stored: (blue, green, red, 0).
const Bytes kStandardTable = {
    0x00, 0x00, 0x00, 0, 0x00, 0x00, 0x80, 0, 0x00, 0x80, 0x00, 0, 0x00, 0x80, 0x80, 0, //
    0x80, 0x00, 0x00, 0, 0x80, 0x00, 0x80, 0, 0x80, 0x80, 0x00, 0, 0xC0, 0xC0, 0xC0, 0, //
    0x80, 0x80, 0x80, 0, 0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0x00, 0xFF, 0xFF, 0, //
    0xFF, 0x00, 0x00, 0, 0xFF, 0x00, 0xFF, 0, 0xFF, 0xFF, 0x00, 0, 0xFF, 0xFF, 0xFF, 0, //
};

// The colours expected from kStandardTable, in the same order, so position equals pixel index:
// entry 9 is stored as 00 00 FF and must come out as clRed. Swapping red and blue while reading
// would show up here, for instance as clBlue at 9.
const std::vector<scene::TColor> kStandardColors = {scene::clBlack, scene::clMaroon, scene::clGreen, scene::clOlive,
    scene::clNavy, scene::clPurple, scene::clTeal, scene::clSilver, scene::clGray, scene::clRed, scene::clLime,
    scene::clYellow, scene::clBlue, scene::clFuchsia, scene::clAqua, scene::clWhite};

// A 3 x 2 picture, 4 bits per pixel, bottom row first. The rows are 4 bytes
// (12 bits of pixels, padded). Top row: 1 2 3; bottom row: 9 A F.
const Bytes kFileHeader3x2 = {'B', 'M', 126, 0, 0, 0, 0, 0, 0, 0, 118, 0, 0, 0};
// Tests patch these fields by their offset in the header: width at 4, height at 8, planes at 12,
// bits per pixel at 14, compression at 16, pixel bytes at 20 and colour entries at 32. Planes and
// bits per pixel are two bytes wide, so patching either needs size 2; the default of 4 at offset
// 12 would overwrite both.
const Bytes kInfoHeader3x2 = {
    40, 0, 0, 0,   // header size
    3, 0, 0, 0,    // width
    2, 0, 0, 0,    // height: positive, bottom row first
    1, 0, 4, 0,    // planes, bits per pixel
    0, 0, 0, 0,    // compression
    8, 0, 0, 0,    // pixel bytes
    0, 0, 0, 0,    // horizontal resolution
    0, 0, 0, 0,    // vertical resolution
    16, 0, 0, 0,   // colour entries used
    0, 0, 0, 0,    // important colour entries
};
// Each byte holds two pixels, the left one in the high half: 0x9A 0xF0 is 9 A F followed by an
// unused half byte, then two padding bytes complete the 4-byte row.
const Bytes kRows3x2BottomUp = {0x9A, 0xF0, 0x00, 0x00, 0x12, 0x30, 0x00, 0x00};
// 14 + 40 + 64 + 8 = 126 bytes, the size given to bitmapPrefix below. These constants are built at
// start-up in the order they are defined, so each must stay below the ones it is made from.
const Bytes kFile3x2 = concat({kFileHeader3x2, kInfoHeader3x2, kStandardTable, kRows3x2BottomUp});
const Bytes kBlock3x2 = concat({bitmapPrefix(126), kFile3x2});

// 12 bytes of prefix and 14 of file header. Adding a field's offset in the info header gives its
// place in the block, so the height is at 26 + 8 = 34.
constexpr std::size_t kInfoAt = 12 + 14; // the info header's offset in a block

// Writes one hex digit per pixel, top row first, with '/' after each row, the last included. The
// mask keeps the lookup within the 16 digits, but an index of 16 or more would look like a smaller
// one, so 8-bit test data stays below 16.
std::string rowsOf(const Picture& p)
{
    std::string out;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x)
            out += "0123456789ABCDEF"[p.index(x, y) & 15];
        out += '/';
    }
    return out;
}

// Turns the outcome of a read into text that can be compared. Only base::Error is caught; another
// exception type escapes and fails the test. A read that returns, with or without a picture, gives
// "no error".
std::string errorOf(const Bytes& block)
{
    try {
        scene::readPictureBlock(block);
    } catch (const base::Error& e) {
        return e.what();
    }
    return "no error";
}

// The baseline for the tests that patch kBlock3x2. The stored rows begin with 9 A F, yet rowsOf
// gives 123 first, because a positive height stores the bottom row first. The bottom-left pixel is
// index 9, which makes red the key colour.
TEST(PictureReader, ReadsABottomUpFourBitBitmap)
{
    ASSERT_EQ(kBlock3x2.size(), 138u);
    auto p = scene::readPictureBlock(kBlock3x2);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->width(), 3);
    EXPECT_EQ(p->height(), 2);
    EXPECT_EQ(p->bitsPerPixel(), 4);
    EXPECT_EQ(rowsOf(*p), "123/9AF/");
    EXPECT_EQ(p->colors(), kStandardColors);
    EXPECT_EQ(p->color(0, 1), scene::clRed);
    EXPECT_EQ(p->color(2, 1), scene::clWhite);
    EXPECT_EQ(p->keyColor(), scene::clRed);
    EXPECT_FALSE(p->transparent());
}

TEST(PictureReader, ReadsATopDownBitmap)
{
    // Height -2: the first stored row is the top row.
    auto block = patched(kBlock3x2, kInfoAt + 8, static_cast<std::uint32_t>(-2));
    auto p = scene::readPictureBlock(block);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->height(), 2);
    // The bytes are the same as in the baseline, so the two rows simply change places, and the
    // height is reported as 2, without its sign.
    EXPECT_EQ(rowsOf(*p), "9AF/123/");
}

TEST(PictureReader, SkipsRowPaddingOfOddWidths)
{
    // Width 9: 4.5 bytes of pixels padded to 8. The padding holds junk, which
    // must not leak into the next row.
    const Bytes info = {40, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 0, 0, 0, 0, 0, 16, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    const Bytes rows = {
        0x01, 0x23, 0x45, 0x67, 0x8F, 0xEE, 0xEE, 0xEE, // bottom row, then junk
        0xFE, 0xDC, 0xBA, 0x98, 0x7F, 0xEE, 0xEE, 0xEE, // top row, then junk
    };
    // The pixels begin at 14 + 40 + 64 = 118. Nine 4-bit pixels fill 36 bits, which rounds up to 8
    // bytes a row, so two rows make the 16 pixel bytes stated in the info header.
    const Bytes file = concat({{'B', 'M', 134, 0, 0, 0, 0, 0, 0, 0, 118, 0, 0, 0}, info, kStandardTable, rows});
    static_assert(14 + 40 + 64 + 16 == 134);
    auto p = scene::readPictureBlock(concat({bitmapPrefix(134), file}));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->width(), 9);
    EXPECT_EQ(rowsOf(*p), "FEDCBA987/012345678/");
}

TEST(PictureReader, TakesPixelsRightAfterTheColourTableWhateverTheOffsetSays)
{
    // Offset 10 of the file header holds the pixel offset, which is 118 in a consistent file. The
    // values are zero, too small, one off on either side, beyond the file and the largest
    // possible; none may move the pixels or cause an error.
    for (std::uint32_t offset : {0u, 54u, 117u, 119u, 4000u, 0xFFFFFFFFu}) {
        auto p = scene::readPictureBlock(patched(kBlock3x2, 12 + 10, offset));
        ASSERT_TRUE(p.has_value()) << offset;
        EXPECT_EQ(rowsOf(*p), "123/9AF/") << offset;
    }
}

TEST(PictureReader, ZeroColourEntriesMeansTheFullTableOfTheDepth)
{
    // With 4 bits per pixel a count of 0 stands for 16 entries. Taking it literally would leave
    // the table empty and read the 64 table bytes as pixels.
    auto p = scene::readPictureBlock(patched(kBlock3x2, kInfoAt + 32, 0));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->colors(), kStandardColors);
    EXPECT_EQ(rowsOf(*p), "123/9AF/");
}

TEST(PictureReader, FewerColourEntriesMoveThePixelsUpAndLeaveHighIndicesBlack)
{
    // Two entries (white, red), then the rows at once.
    const Bytes table = {0xFF, 0xFF, 0xFF, 0, 0x00, 0x00, 0xFF, 0};
    // The file header still claims 126 bytes and pixels at 118, while this file has 14 + 40 + 8 +
    // 8 = 70 bytes and its pixels start at 62. Only the size in the prefix is made to match.
    const Bytes file = concat({kFileHeader3x2, patched(kInfoHeader3x2, 32, 2), table, kRows3x2BottomUp});
    auto p = scene::readPictureBlock(concat({bitmapPrefix(static_cast<std::uint32_t>(file.size())), file}));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->colors(), (std::vector<scene::TColor>{scene::clWhite, scene::clRed}));
    EXPECT_EQ(rowsOf(*p), "123/9AF/");
    EXPECT_EQ(p->color(0, 0), scene::clRed);
    // Index 2 and beyond have no entry: black, and the index itself is kept.
    EXPECT_EQ(p->index(1, 0), 2);
    EXPECT_EQ(p->color(1, 0), scene::clBlack);
    EXPECT_EQ(p->color(2, 1), scene::clBlack);
}

TEST(PictureReader, MissingPixelBytesAreIndexZero)
{
    // The pixel-size field says 5: the bottom row and one byte of the top row.
    auto p = scene::readPictureBlock(patched(kBlock3x2, kInfoAt + 20, 5));
    ASSERT_TRUE(p.has_value());
    // The first four bytes fill the bottom row. The fifth, 0x12, gives the top row's pixels 1 and
    // 2, and the third pixel falls back to 0.
    EXPECT_EQ(rowsOf(*p), "120/9AF/");
}

TEST(PictureReader, PixelBytesStopAtTheEndOfTheFile)
{
    // A pixel-size field far beyond the file is cut to what S leaves (8), so
    // nothing past the file is read even though the block goes on.
    Bytes block = concat({patched(kBlock3x2, kInfoAt + 20, 0x7FFFFFFF), {0x55, 0x55, 0x55, 0x55}});
    auto p = scene::readPictureBlock(block);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(rowsOf(*p), "123/9AF/");

    // And a smaller S leaves fewer pixel bytes: only the bottom row.
    block = patched(kBlock3x2, 8, 126 - 4);
    // S is now 122, and 122 - 118 leaves 4 pixel bytes. The top row's bytes are still in the
    // block, but they lie past the end of the file as S defines it.
    p = scene::readPictureBlock(block);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(rowsOf(*p), "000/9AF/");
}

TEST(PictureReader, ZeroPixelSizeMeansStrideTimesHeight)
{
    // Three 4-bit pixels take a 4-byte row, so two rows need 8 bytes, the same amount the
    // unpatched field states.
    auto p = scene::readPictureBlock(patched(kBlock3x2, kInfoAt + 20, 0));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(rowsOf(*p), "123/9AF/");
}

TEST(PictureReader, IgnoresBytesAfterTheFile)
{
    auto p = scene::readPictureBlock(concat({kBlock3x2, {1, 2, 3, 4, 5}}));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(rowsOf(*p), "123/9AF/");
}

TEST(PictureReader, AcceptsLongerInfoHeaders)
{
    // A 108-byte header: the extra 68 bytes are skipped; the table follows.
    Bytes info = patched(kInfoHeader3x2, 0, 108);
    info.resize(108, 0xAB);
    // Here the table starts at 14 + 108 = 122 and the pixels at 186, so reading the table at a
    // fixed offset of 54 would pick up the 0xAB filler as colours.
    const Bytes file = concat({kFileHeader3x2, info, kStandardTable, kRows3x2BottomUp});
    auto p = scene::readPictureBlock(concat({bitmapPrefix(static_cast<std::uint32_t>(file.size())), file}));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(rowsOf(*p), "123/9AF/");
}

TEST(PictureReader, ReadsOneAndEightBitBitmaps)
{
    // 1 bit: 10 x 2, two entries (black, white); rows of 4 bytes.
    const Bytes oneBitTable = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    const Bytes oneBitRows = {0b00110000, 0b01000000, 0, 0, 0b00000000, 0b11000000, 0, 0};
    // Sets the width to 10, the depth to 1 and the colour count to 0, which at this depth means
    // two entries. The leftmost pixel is the highest bit: 00110000 01 gives the bottom row
    // 0011000001, and the other six bits of the second byte are padding.
    Bytes info = patched(patched(patched(kInfoHeader3x2, 4, 10), 14, 1, 2), 32, 0);
    Bytes file = concat({kFileHeader3x2, patched(info, 20, 0), oneBitTable, oneBitRows});
    auto p = scene::readPictureBlock(concat({bitmapPrefix(static_cast<std::uint32_t>(file.size())), file}));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->bitsPerPixel(), 1);
    EXPECT_EQ(rowsOf(*p), "0000000011/0011000001/");
    // Whatever the bottom-left pixel, a 1-bit picture's key colour is white.
    EXPECT_EQ(p->color(0, 1), scene::clBlack);
    EXPECT_EQ(p->keyColor(), scene::clWhite);

    // 8 bits: 3 x 2, 16 entries, rows of 4 bytes.
    const Bytes eightBitRows = {0x0F, 0x02, 0x0E, 0x00, 0x09, 0x07, 0x0D, 0x00};
    // Starts again from the 3 x 2 header, so the width is 3 once more and the count stays at 16
    // entries although 8 bits could address 256. Each row is three index bytes and one padding
    // byte.
    info = patched(patched(kInfoHeader3x2, 14, 8, 2), 20, 0);
    file = concat({kFileHeader3x2, info, kStandardTable, eightBitRows});
    p = scene::readPictureBlock(concat({bitmapPrefix(static_cast<std::uint32_t>(file.size())), file}));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->bitsPerPixel(), 8);
    EXPECT_EQ(rowsOf(*p), "97D/F2E/");
}

TEST(PictureReader, ZeroSizeMeansAnEmptyBitmap)
{
    // With S = 0 no file header is expected: the first block ends right after the size, and the
    // second goes on with bytes that are no bitmap signature. Both must give a picture with a
    // value, unlike an unknown class name, which gives none.
    for (const Bytes& block : {bitmapPrefix(0), concat({bitmapPrefix(0), {'X', 'Y'}})}) {
        auto p = scene::readPictureBlock(block);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->width(), 0);
        EXPECT_EQ(p->height(), 0);
        EXPECT_TRUE(p->empty());
    }
}

TEST(PictureReader, ZeroWidthOrHeightGivesAnEmptyPicture)
{
    // Only one of the two fields is zeroed each time, yet both dimensions must come back as 0, so
    // an empty picture never keeps a leftover width or height.
    for (std::size_t field : {kInfoAt + 4, kInfoAt + 8}) {
        auto p = scene::readPictureBlock(patched(kBlock3x2, field, 0));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->width(), 0);
        EXPECT_EQ(p->height(), 0);
    }
}

TEST(PictureReader, UnknownClassNamesGiveNoPictureAndReadNoFurther)
{
    // Each block ends right after its name: reading on would fail.
    const std::vector<std::string> names = {"", "tbitmap", "TBITMAP", "TBitma", "TBitmapX", " TBitmap", "TIcon",
        "TMetafile", "TJPEGImage", std::string(63, 'x'), std::string(255, 'T')};
    for (const std::string& name : names) {
        // The length is stored in one byte, so 255 characters is the longest name that can be
        // written. The names near "TBitmap" show that the match is exact in case, length and
        // spacing.
        const Bytes block = concat({{static_cast<std::uint8_t>(name.size())}, Bytes(name.begin(), name.end())});
        EXPECT_FALSE(scene::readPictureBlock(block).has_value()) << '"' << name << '"';
        // Also with a whole bitmap file after the name.
        const Bytes sizeAndFile(kBlock3x2.begin() + 8, kBlock3x2.end());
        EXPECT_FALSE(scene::readPictureBlock(concat({block, sizeAndFile})).has_value()) << '"' << name << '"';
    }
}

TEST(PictureReader, MakesTheBlockTheSceneStores)
{
    // makePictureBlock takes the bitmap file alone and puts the 12-byte prefix before it; reading
    // the result back must give the same picture.
    EXPECT_EQ(scene::makePictureBlock(kFile3x2), kBlock3x2);
    auto p = scene::readPictureBlock(scene::makePictureBlock(kFile3x2));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(rowsOf(*p), "123/9AF/");
}

// One damaged block, the message its reading must give, and a label that is printed when the check
// fails.
struct MalformedCase {
    const char* what;
    Bytes block;
    const char* message;
};

const char* const kReadError = "Stream read error";
const char* const kInvalid = "Bitmap image is not valid";

// The cases follow the block from front to back. Running out of bytes, either in the block or
// within S, gives kReadError; a field with an unacceptable value gives kInvalid. The last two
// cases keep all 138 bytes but set S to 50 and 100, below the 54 bytes of headers and the 118 that
// include the table. For the size limits, 16384 x 1025 has both sides in range but exceeds 16384 x
// 1024 = 16777216 pixels.
std::vector<MalformedCase> malformedCases()
{
    const Bytes& b = kBlock3x2;
    return {
        {"empty block", {}, kReadError},
        {"name cut short", truncated(b, 5), kReadError},
        {"size cut short", truncated(b, 10), kReadError},
        {"no file after the size", truncated(b, 12), kReadError},
        {"file header cut short", truncated(b, 12 + 13), kReadError},
        {"negative size", patched(b, 8, 0xFFFFFFFF), kInvalid},
        {"most negative size", patched(b, 8, 0x80000000), kInvalid},
        {"signature BN", patched(b, 13, 'N', 1), kInvalid},
        {"signature mb", patched(b, 12, 'm' | 'b' << 8, 2), kInvalid},
        {"signature checked before the header is read", truncated(patched(b, 12, 0, 2), 12 + 14), kInvalid},
        {"header size cut short", truncated(b, kInfoAt + 2), kReadError},
        {"header cut short", truncated(b, kInfoAt + 30), kReadError},
        {"core header", patched(b, kInfoAt, 12), kInvalid},
        {"header size 39", patched(b, kInfoAt, 39), kInvalid},
        {"header size 0", patched(b, kInfoAt, 0), kInvalid},
        {"header size huge", patched(b, kInfoAt, 0xFFFFFFF0), kInvalid},
        {"planes 0", patched(b, kInfoAt + 12, 0, 2), kInvalid},
        {"planes 2", patched(b, kInfoAt + 12, 2, 2), kInvalid},
        {"0 bits per pixel", patched(b, kInfoAt + 14, 0, 2), kInvalid},
        {"2 bits per pixel", patched(b, kInfoAt + 14, 2, 2), kInvalid},
        {"16 bits per pixel", patched(b, kInfoAt + 14, 16, 2), kInvalid},
        {"24 bits per pixel", patched(b, kInfoAt + 14, 24, 2), kInvalid},
        {"32 bits per pixel", patched(b, kInfoAt + 14, 32, 2), kInvalid},
        {"run-length 8", patched(b, kInfoAt + 16, 1), kInvalid},
        {"run-length 4", patched(b, kInfoAt + 16, 2), kInvalid},
        {"colour masks", patched(b, kInfoAt + 16, 3), kInvalid},
        {"negative width", patched(b, kInfoAt + 4, 0xFFFFFFFD), kInvalid},
        {"100000 x 100000", patched(patched(b, kInfoAt + 4, 100000), kInfoAt + 8, 100000), kInvalid},
        {"width 16385", patched(b, kInfoAt + 4, 16385), kInvalid},
        {"height -16385", patched(b, kInfoAt + 8, static_cast<std::uint32_t>(-16385)), kInvalid},
        {"most negative height", patched(b, kInfoAt + 8, 0x80000000), kInvalid},
        {"16384 x 1025 pixels", patched(patched(b, kInfoAt + 4, 16384), kInfoAt + 8, 1025), kInvalid},
        {"4097 x -4096 pixels", patched(patched(b, kInfoAt + 4, 4097), kInfoAt + 8, static_cast<std::uint32_t>(-4096)), kInvalid},
        {"colour table cut short", truncated(b, kInfoAt + 40 + 30), kReadError},
        {"colour entries beyond the block", patched(b, kInfoAt + 32, 0xFFFFFFFF), kReadError},
        {"pixel rows cut short", truncated(b, b.size() - 1), kReadError},
        {"size too small for the headers", patched(b, 8, 50), kReadError},
        {"size too small for the colour table", patched(b, 8, 100), kReadError},
    };
}

// errorOf returns a std::string, so the comparison is by text and not by pointer. A malformed
// block that reads without an error shows up as "no error" against the expected message.
TEST(PictureReader, MalformedBlocksFailWithTheirMessage)
{
    for (const MalformedCase& c : malformedCases())
        EXPECT_EQ(errorOf(c.block), c.message) << c.what;
}

TEST(PictureReader, ErrorsHaveTheSystemsKinds)
{
    // The cut at 20 bytes falls 8 bytes into the file header, so the data runs out. FAIL returns
    // from the test at once, so if nothing is thrown here the second half does not run.
    try {
        scene::readPictureBlock(truncated(kBlock3x2, 20));
        FAIL() << "no error";
    } catch (const base::Error& e) {
        EXPECT_EQ(e.kind(), base::ErrorKind::Read);
    }
    try {
        scene::readPictureBlock(patched(kBlock3x2, 13, 'N', 1));
        FAIL() << "no error";
    } catch (const base::Error& e) {
        EXPECT_EQ(e.kind(), base::ErrorKind::InvalidGraphic);
    }
}

TEST(PictureReader, LargestAcceptedSizesNeedOnlyTheirHeaders)
{
    // 16384 x 1024 and 4096 x 4096 are within the limits; with no pixel
    // bytes at all every pixel is index 0.
    for (auto [w, h] : {std::pair{16384, 1024}, std::pair{4096, -4096}, std::pair{1, 16384}}) {
        Bytes block = patched(patched(kBlock3x2, kInfoAt + 4, w), kInfoAt + 8, static_cast<std::uint32_t>(h));
        // S becomes 118 and the block is cut to 130 bytes, right after the colour table. A pixel
        // size of 0 asks for stride times height, 8192 x 1024 bytes for the first pair, but S
        // leaves none, so this must succeed with zeros rather than fail as a short read.
        block = truncated(patched(patched(block, kInfoAt + 20, 0), 8, 14 + 40 + 64), 12 + 14 + 40 + 64);
        auto p = scene::readPictureBlock(block);
        ASSERT_TRUE(p.has_value()) << w << " x " << h;
        EXPECT_EQ(p->width(), w);
        EXPECT_EQ(p->height(), std::abs(h));
        // The last pixel and the first are both read, to show that storage covers the whole
        // picture although no pixel byte was supplied.
        EXPECT_EQ(p->index(w - 1, std::abs(h) - 1), 0);
        EXPECT_EQ(p->index(0, 0), 0);
    }
}

} // namespace

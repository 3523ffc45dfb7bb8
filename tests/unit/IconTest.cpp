// The icon decoder: a hand-written icon file, malformed variants of it, the
// choice among several images, and the program's own MAINICON.
#include "Frames.h"

#include "codec/DecodeError.h"
#include "codec/Icon.h"
#include "prechod/Resources.h"
#include "scene/Resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// One 4 x 2 image with 4 bits per pixel and a colour table of 4 entries.
constexpr std::array<std::uint8_t, 94> kIcon = {
    0, 0, 1, 0, 1, 0,                                   // directory: icon, one image
    4, 2, 4, 0, 1, 0, 4, 0, 72, 0, 0, 0, 22, 0, 0, 0,  // entry: 4 x 2, 72 bytes at 22
    40, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 4, 0,   // header: 4 x (2 + 2 mask rows), 4 bits
    0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    4, 0, 0, 0, 0, 0, 0, 0,                             // 4 colours used
    0x00, 0x00, 0x00, 0, 0x00, 0x00, 0xFF, 0, 0x00, 0x80, 0x00, 0, 0xFF, 0xFF, 0xFF, 0, // black, red, green, white
    0x32, 0x10, 0, 0,                                   // bottom row: 3 2 1 0
    0x01, 0x23, 0, 0,                                   // top row: 0 1 2 3
    0x00, 0, 0, 0,                                      // bottom mask: all opaque
    0x10, 0, 0, 0,                                      // top mask: the 4th pixel transparent
};
// The sum follows the file's parts: directory 6, entry 16, header 40, colour table 4 * 4 = 16, two
// image rows and two mask rows of 4 bytes each. The entry repeats it in its own fields, 72 = 40 +
// 16 + 8 + 8 at offset 22 = 6 + 16, so a change in the bytes must keep all of them in step.
static_assert(kIcon.size() == 6 + 16 + 40 + 16 + 8 + 8);

// Decoded pixels are 0xAARRGGBB, while the colour table stores blue first: its bytes 0x00, 0x00,
// 0xFF become kRed, 0xFFFF0000.
constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF008000, kWhite = 0xFFFFFFFF;

TEST(Icon, DecodesColoursRowsAndMask)
{
    const codec::IconImage icon = codec::decodeIcon(kIcon, 32);
    EXPECT_EQ(icon.width, 4);
    EXPECT_EQ(icon.height, 2);
    // The file holds the bottom row first, the result the top row first. The masked 4th pixel has
    // index 3, white, but must come out as 0 with its colour dropped too.
    const std::vector<std::uint32_t> expected = {kBlack, kRed, kGreen, 0u, kWhite, kGreen, kRed, kBlack};
    EXPECT_EQ(icon.pixels, expected);
}

TEST(Icon, EveryShortenedFileFails)
{
    // The longest cuts, 91 to 93 bytes, lose only the padding of the last mask row and must still
    // be refused.
    for (std::size_t n = 0; n < kIcon.size(); ++n)
        EXPECT_THROW(codec::decodeIcon(std::span(kIcon.data(), n)), codec::DecodeError) << n << " bytes";
}

TEST(Icon, MalformedFieldsFail)
{
    // The offset counts from the start of the file: the entry begins at 6, the header at 22, the
    // colour table at 62 and the pixel rows at 78.
    struct Case {
        std::size_t offset;
        std::uint8_t value;
        const char* what;
    };
    // Each case changes the low byte of one field. At 30 the double height 5 cannot be halved into
    // image and mask, at 54 the count 17 exceeds the 16 colours of 4 bits, and at 78 the byte 0x34
    // makes the second pixel index 4 in a table of 0 to 3.
    const Case cases[] = {
        {0, 1, "reserved word set"},
        {2, 2, "a cursor, not an icon"},
        {4, 0, "no images"},
        {4, 6, "entries beyond the end"},
        {6, 5, "entry width differs from the image"},
        {18, 200, "image offset beyond the end"},
        {22, 12, "header too small"},
        {26, 0, "zero width"},
        {30, 5, "odd double height"},
        {34, 2, "two planes"},
        {36, 3, "3 bits per pixel"},
        {36, 24, "24 bits per pixel"},
        {38, 1, "compressed"},
        {54, 17, "more colours than 4 bits allow"},
        {78, 0x34, "index beyond the colour table"},
    };
    for (const Case& c : cases) {
        auto bytes = kIcon;
        bytes[c.offset] = c.value;
        try {
            codec::decodeIcon(bytes, 32);
            // This records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const codec::DecodeError& e) {
            EXPECT_STRNE(e.what(), "") << c.what;
        }
    }
}

TEST(Icon, ChoosesTheWantedSize)
{
    // The 4 x 2 image, then a 2 x 2 one with 1 bit per pixel.
    const std::array<std::uint8_t, 64> small = {
        40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0,
        0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0,   // red, blue
        0x40, 0, 0, 0,                              // bottom row: 0 1
        0x80, 0, 0, 0,                              // top row: 1 0
        0x00, 0, 0, 0,
        0x40, 0, 0, 0,                              // top right transparent
    };
    std::vector<std::uint8_t> file = {0, 0, 1, 0, 2, 0};
    const std::array<std::uint8_t, 16> first = {4, 2, 4, 0, 1, 0, 4, 0, 72, 0, 0, 0, 38, 0, 0, 0};
    // The offsets follow from two entries: 6 + 2 * 16 = 38 for the first image, 38 + 72 = 110 for
    // the second, and 110 + 64 = 174 for the whole file.
    const std::array<std::uint8_t, 16> second = {2, 2, 2, 0, 1, 0, 1, 0, 64, 0, 0, 0, 110, 0, 0, 0};
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    file.insert(file.end(), kIcon.begin() + 22, kIcon.end());
    file.insert(file.end(), small.begin(), small.end());
    ASSERT_EQ(file.size(), 174u);

    const codec::IconImage two = codec::decodeIcon(file, 2);
    EXPECT_EQ(two.width, 2);
    EXPECT_EQ(two.pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0u, 0xFFFF0000, 0xFF0000FF}));

    // Neither image is 32 wide, so the larger one is expected.
    EXPECT_EQ(codec::decodeIcon(file, 32).width, 4);
}

TEST(Icon, ProgramIconIs32By32In16ColoursWithTransparency)
{
    const auto bytes = prechod::EmbeddedResources().find("MAINICON");
    ASSERT_TRUE(bytes);
    const codec::IconImage icon = codec::decodeIcon(*bytes, 32);
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    const auto palette = testing_support::standardPixels();
    int transparent = 0;
    for (std::uint32_t p : icon.pixels) {
        if ((p >> 24) == 0) {
            ++transparent;
            continue;
        }
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_TRUE(palette.contains(p & 0xFFFFFF)) << std::hex << p;
    }
    // Both bounds matter: some pixels are transparent, and some are opaque, so the palette check
    // above did run.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32);
}

} // namespace

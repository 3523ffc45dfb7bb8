// The icon decoder: a hand-written icon file, malformed variants of it, the
// choice among several images, every image of a file, and the program's own
// MAINICON.
#include "Frames.h"

#include "codec/DecodeError.h"
#include "codec/Icon.h"
#include "prechod/Resources.h"
#include "scene/Resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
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
static_assert(kIcon.size() == 6 + 16 + 40 + 16 + 8 + 8);

constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF008000, kWhite = 0xFFFFFFFF;

TEST(Icon, DecodesColoursRowsAndMask)
{
    const codec::IconImage icon = codec::decodeIcon(kIcon, 32);
    EXPECT_EQ(icon.width, 4);
    EXPECT_EQ(icon.height, 2);
    const std::vector<std::uint32_t> expected = {kBlack, kRed, kGreen, 0u, kWhite, kGreen, kRed, kBlack};
    EXPECT_EQ(icon.pixels, expected);
}

TEST(Icon, EveryShortenedFileFails)
{
    for (std::size_t n = 0; n < kIcon.size(); ++n)
        EXPECT_THROW(codec::decodeIcon(std::span(kIcon.data(), n)), codec::DecodeError) << n << " bytes";
}

TEST(Icon, MalformedFieldsFail)
{
    struct Case {
        std::size_t offset;
        std::uint8_t value;
        const char* what;
    };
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
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const codec::DecodeError& e) {
            EXPECT_STRNE(e.what(), "") << c.what;
        }
    }
}

// The 4 x 2 image, then a 2 x 2 one with 1 bit per pixel.
std::vector<std::uint8_t> twoImageFile()
{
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
    const std::array<std::uint8_t, 16> second = {2, 2, 2, 0, 1, 0, 1, 0, 64, 0, 0, 0, 110, 0, 0, 0};
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    file.insert(file.end(), kIcon.begin() + 22, kIcon.end());
    file.insert(file.end(), small.begin(), small.end());
    return file;
}

const std::vector<std::uint32_t> kFourByTwo = {kBlack, kRed, kGreen, 0u, kWhite, kGreen, kRed, kBlack};
const std::vector<std::uint32_t> kTwoByTwo = {0xFF0000FF, 0u, 0xFFFF0000, 0xFF0000FF};

TEST(Icon, ChoosesTheWantedSize)
{
    const std::vector<std::uint8_t> file = twoImageFile();
    ASSERT_EQ(file.size(), 174u);

    const codec::IconImage two = codec::decodeIcon(file, 2);
    EXPECT_EQ(two.width, 2);
    EXPECT_EQ(two.pixels, kTwoByTwo);

    EXPECT_EQ(codec::decodeIcon(file, 32).width, 4);
}

TEST(Icon, DecodesOnlyTheImageAtAnIndexOfTheDirectory)
{
    // The file holds a 4 x 2 image, then a 2 x 2 one.
    const std::vector<std::uint8_t> file = twoImageFile();
    EXPECT_EQ(codec::iconImageWidths(file), (std::vector<int>{4, 2}));
    const struct {
        std::size_t index;
        int width;
    } cases[] = {{0, 4}, {1, 2}};
    for (const auto& c : cases) {
        const codec::IconImage icon = codec::decodeIconAt(file, c.index);
        EXPECT_EQ(icon.width, c.width) << c.index;
        EXPECT_EQ(icon.pixels, c.width == 2 ? kTwoByTwo : kFourByTwo) << c.index;
    }
    EXPECT_THROW(codec::decodeIconAt(file, 2), codec::DecodeError);
    // The other image is never read: spoiling its colour rows changes nothing.
    std::vector<std::uint8_t> spoilt = file;
    spoilt.resize(spoilt.size() - 8);
    EXPECT_EQ(codec::iconImageWidths(spoilt), (std::vector<int>{4, 2}));
    EXPECT_EQ(codec::decodeIconAt(spoilt, 0).pixels, kFourByTwo);
    EXPECT_THROW(codec::decodeIconAt(spoilt, 1), codec::DecodeError);
    EXPECT_THROW(codec::iconImageWidths(std::span(file.data(), 5)), codec::DecodeError);
}

TEST(IconImages, DecodesEveryImageInTheDirectorysOrder)
{
    const std::vector<codec::IconImage> one = codec::decodeIconImages(kIcon);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].pixels, kFourByTwo);

    const std::vector<codec::IconImage> both = codec::decodeIconImages(twoImageFile());
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].width, 4);
    EXPECT_EQ(both[0].height, 2);
    EXPECT_EQ(both[0].pixels, kFourByTwo);
    EXPECT_EQ(both[1].width, 2);
    EXPECT_EQ(both[1].height, 2);
    EXPECT_EQ(both[1].pixels, kTwoByTwo);
}

TEST(IconImages, EveryShortenedFileFails)
{
    const std::vector<std::uint8_t> file = twoImageFile();
    for (std::size_t n = 0; n < file.size(); ++n)
        EXPECT_THROW(codec::decodeIconImages(std::span(file.data(), n)), codec::DecodeError) << n << " bytes";
}

// A fault in any one image fails the whole file, and so does a directory
// that names more pixels than any icon needs, before anything is decoded.
TEST(IconImages, MalformedFilesFail)
{
    struct Case {
        std::size_t offset;
        std::uint8_t value;
        const char* what;
    };
    const Case cases[] = {
        {4, 3, "a third entry beyond the directory's end"},
        {6, 5, "first entry's width differs from its image"},
        {22, 3, "second entry's width differs from its image"},
        {34, 200, "second image's offset beyond the end"},
        {110 + 14, 3, "second image has 3 bits per pixel"},
        {110 + 32, 3, "second image uses more colours than 1 bit allows"},
        {38 + 56, 0x34, "first image uses an index beyond its colour table"},
    };
    for (const Case& c : cases) {
        auto bytes = twoImageFile();
        bytes[c.offset] = c.value;
        try {
            codec::decodeIconImages(bytes);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const codec::DecodeError& e) {
            EXPECT_STRNE(e.what(), "") << c.what;
        }
    }
}

// Entries that all claim 256 x 256 (stored as 0) and name the same bytes:
// four pass the pixel budget and fail on the image, five fail on the budget.
TEST(IconImages, TooManyPixelsFailBeforeDecoding)
{
    for (const int count : {4, 5}) {
        std::vector<std::uint8_t> file = {0, 0, 1, 0, static_cast<std::uint8_t>(count), 0};
        const auto offset = static_cast<std::uint8_t>(6 + 16 * count);
        for (int i = 0; i < count; ++i)
            file.insert(file.end(), {0, 0, 16, 0, 1, 0, 4, 0, 72, 0, 0, 0, offset, 0, 0, 0});
        file.insert(file.end(), kIcon.begin() + 22, kIcon.end());
        try {
            codec::decodeIconImages(file);
            ADD_FAILURE() << count << " images decoded";
        } catch (const codec::DecodeError& e) {
            const bool budget = std::string_view(e.what()).find("pixels") != std::string_view::npos;
            EXPECT_EQ(budget, count == 5) << count << " images: " << e.what();
        }
    }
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
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32);
}

} // namespace

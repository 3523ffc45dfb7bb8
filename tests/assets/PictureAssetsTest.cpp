// Checks the committed pictures and icon in assets/: the exact bitmap layout
// the scene's picture blocks carry, the white see-through background, the
// figures' extents, and the variants that must stay local changes of their
// base picture. The files are parsed here byte by byte, independently of the
// program's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// These are palette indices, not colours: index n stands for the four bytes from 4 * n in
// kColourTable. Yellow, 11, starts at byte 44 with blue 0x00, green 0xFF, red 0xFF.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kMaroon = 1;
constexpr std::uint8_t kGray = 8;
constexpr std::uint8_t kRed = 9;
constexpr std::uint8_t kYellow = 11;
constexpr std::uint8_t kWhite = 15;

// Blue, green, red, 0 for each entry of the standard 16-colour table.
constexpr std::array<std::uint8_t, 64> kColourTable = {
    0x00, 0x00, 0x00, 0, 0x00, 0x00, 0x80, 0, 0x00, 0x80, 0x00, 0, 0x00, 0x80, 0x80, 0,
    0x80, 0x00, 0x00, 0, 0x80, 0x00, 0x80, 0, 0x80, 0x80, 0x00, 0, 0xC0, 0xC0, 0xC0, 0,
    0x80, 0x80, 0x80, 0, 0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0x00, 0xFF, 0xFF, 0,
    0xFF, 0x00, 0x00, 0, 0xFF, 0x00, 0xFF, 0, 0xFF, 0xFF, 0x00, 0, 0xFF, 0xFF, 0xFF, 0,
};

// A file that cannot be opened gives an empty vector rather than an error, so callers either
// compare the size first or read through at(), which throws past the end.
std::vector<std::uint8_t> readAsset(const std::string& name)
{
    std::ifstream is(std::string(PRECHOD_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
    return { std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>() };
}

std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b.at(at) | (b.at(at + 1) << 8);
}

// Low half first, so the bytes 76 00 00 00 (hex) read as 118.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// Bytes in a stored row: four bits a pixel, rounded up to whole 32-bit words. Width 100 needs 400
// bits, so 13 words or 52 bytes; width 150 needs 600 bits, so 19 words or 76 bytes.
int stride(int width) { return (width * 4 + 31) / 32 * 4; }

// Initialisers list both horizontal edges before the vertical ones, unlike scene::Rect with its
// left, top, right, bottom.
struct Box {
    int left, right, top, bottom; // inclusive
};

// 4-bit indices, top row first, from rows stored bottom row first at `offset`.
class Indices {
public:
    Indices(const std::vector<std::uint8_t>& bytes, std::size_t offset, int width, int height)
        : m_width(width)
        , m_height(height)
    {
        for (int y = 0; y < height; ++y) {
            // Turns the picture the right way up: in a 100 by 100 picture at offset 118, y = 0
            // reads the last stored row, at 118 + 99 * 52 = 5266.
            std::size_t row = offset + static_cast<std::size_t>(height - 1 - y) * stride(width);
            for (int x = 0; x < width; ++x) {
                std::uint8_t byte = bytes.at(row + x / 2);
                // Two pixels share a byte, the left one in the high half. Padding at the end of a
                // row is never copied, so m_pixels holds exactly width * height entries.
                m_pixels.push_back(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
            }
        }
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Not range-checked: x and y must lie inside the picture, which is why the tests compare sizes
    // before they walk two pictures together.
    std::uint8_t at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }

    // The smallest box holding every pixel that is not `background`.
    Box extent(std::uint8_t background) const
    {
        // Starts inside out, so the first differing pixel sets all four edges. If there is none,
        // the box stays that way, with right and bottom at -1.
        Box box { m_width, -1, m_height, -1 };
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (at(x, y) == background)
                    continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

// Takes the layout for granted: width at byte 18, height at 22 and pixels at 118, after 14 + 40
// bytes of headers and a 64-byte colour table. HasTheExactBitmapLayout is what checks these
// offsets.
Indices picture(const std::string& name)
{
    std::vector<std::uint8_t> bytes = readAsset(name);
    int width = static_cast<int>(le32(bytes, 18));
    int height = static_cast<int>(le32(bytes, 22));
    return Indices(bytes, 118, width, height);
}

struct PictureCase {
    const char* file;
    int width;
    int height;
    std::uint32_t fileSize;
    std::uint32_t pixelsPerMetre;
    Box figure; // where the figure lies, give or take a few pixels
};

// Each file size is 118 plus stride times height: 118 + 52 * 100 = 5318 for the square pictures,
// 118 + 300 * 768 = 230518 for Image11. A picture of another size needs both its dimensions and
// this number changed.
const PictureCase kPictures[] = {
    { "Image1.bmp", 100, 100, 5318, 0, { 2, 86, 1, 97 } },
    { "Image2.bmp", 100, 100, 5318, 3780, { 13, 97, 1, 97 } },
    { "Image3.bmp", 100, 100, 5318, 0, { 10, 74, 13, 99 } },
    { "Image4.bmp", 100, 100, 5318, 0, { 10, 74, 13, 99 } },
    { "Image5.bmp", 100, 100, 5318, 0, { 2, 86, 1, 97 } },
    { "Image6.bmp", 100, 100, 5318, 0, { 7, 93, 4, 99 } },
    { "Image7.bmp", 100, 120, 6358, 0, { 23, 67, 7, 115 } },
    { "Image8.bmp", 150, 60, 4678, 0, { 4, 148, 6, 52 } },
    { "Image9.bmp", 100, 200, 10518, 0, { 11, 89, 12, 187 } },
    { "Image10.bmp", 150, 60, 4678, 0, { 4, 148, 6, 52 } },
    { "Image11.bmp", 600, 768, 230518, 0, { 46, 546, 284, 764 } },
};

// GoogleTest finds this by argument lookup and names the file in its messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.file; }

class PictureAsset : public testing::TestWithParam<PictureCase> { };

TEST_P(PictureAsset, HasTheExactBitmapLayout)
{
    const PictureCase& c = GetParam();
    std::vector<std::uint8_t> b = readAsset(c.file);
    std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride(c.width) * c.height);
    // Must stop the test on a mismatch, since the b[0] and b[1] reads and the colour table
    // comparison below are unchecked.
    ASSERT_EQ(b.size(), c.fileSize);
    ASSERT_EQ(118 + pixelBytes, c.fileSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), c.fileSize);
    EXPECT_EQ(le16(b, 6), 0u);
    EXPECT_EQ(le16(b, 8), 0u);
    EXPECT_EQ(le32(b, 10), 118u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(le32(b, 22), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), 4u);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), pixelBytes);
    EXPECT_EQ(le32(b, 38), c.pixelsPerMetre);
    EXPECT_EQ(le32(b, 42), c.pixelsPerMetre);
    // Sixteen colours of four bytes each fill bytes 54 to 117, which is why the pixels start at
    // 118.
    EXPECT_EQ(le32(b, 46), 16u);
    EXPECT_EQ(le32(b, 50), 0u);
    EXPECT_TRUE(std::equal(kColourTable.begin(), kColourTable.end(), b.begin() + 54));
}

TEST_P(PictureAsset, PadsEveryRowWithZeroBits)
{
    const PictureCase& c = GetParam();
    std::vector<std::uint8_t> b = readAsset(c.file);
    ASSERT_EQ(b.size(), c.fileSize);
    int usedHalfBytes = c.width;
    for (int row = 0; row < c.height; ++row) {
        std::size_t start = 118 + static_cast<std::size_t>(row) * stride(c.width);
        // An odd width leaves the low half of the last used byte as padding. The widths in
        // kPictures are all even, so for them only the whole bytes below are checked.
        if (usedHalfBytes % 2 == 1) {
            ASSERT_EQ(b[start + usedHalfBytes / 2] & 0x0F, 0) << "stored row " << row;
        }
        // At width 100 this checks bytes 50 and 51 of each row, at width 150 only byte 75, and at
        // width 600 none, as 300 bytes are already whole words.
        for (int k = (usedHalfBytes + 1) / 2; k < stride(c.width); ++k)
            ASSERT_EQ(b[start + k], 0) << "stored row " << row << ", byte " << k;
    }
}

TEST_P(PictureAsset, HasAWhiteBackgroundAndKeyPixel)
{
    const PictureCase& c = GetParam();
    ASSERT_EQ(readAsset(c.file).size(), c.fileSize);
    Indices p = picture(c.file);
    // Bottom left, which is the first pixel stored in the file because rows run bottom up.
    EXPECT_EQ(p.at(0, p.height() - 1), kWhite);
    EXPECT_EQ(p.at(p.width() - 1, 0), kWhite);
}

TEST_P(PictureAsset, FigureLiesWhereExpected)
{
    const PictureCase& c = GetParam();
    ASSERT_EQ(readAsset(c.file).size(), c.fileSize);
    // A picture that is white all over fails here too: its box stays inside out, with right at -1.
    Box box = picture(c.file).extent(kWhite);
    const int slack = 3;
    EXPECT_NEAR(box.left, c.figure.left, slack);
    EXPECT_NEAR(box.right, c.figure.right, slack);
    EXPECT_NEAR(box.top, c.figure.top, slack);
    EXPECT_NEAR(box.bottom, c.figure.bottom, slack);
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureAsset, testing::ValuesIn(kPictures),
    [](const testing::TestParamInfo<PictureCase>& info) {
        // Test names may not contain a dot, so "Image1.bmp" becomes "Image1".
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(PictureAssets, WalkingLeftIsTheExactMirrorOfWalkingRight)
{
    Indices right = picture("Image1.bmp");
    Indices left = picture("Image2.bmp");
    ASSERT_EQ(right.width(), 100);
    ASSERT_EQ(left.width(), 100);
    // Column x mirrors to 99 - x, so the figure's columns 2 to 86 in Image1 become 13 to 97 in
    // Image2, as kPictures lists them.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(left.at(x, y), right.at(99 - x, y)) << "at " << x << "," << y;
}

// A variant changes its base picture only inside `area`, and does change it.
struct VariantCase {
    const char* base;
    const char* variant;
    Box area;
};

const VariantCase kVariants[] = {
    { "Image3.bmp", "Image4.bmp", { 26, 53, 53, 79 } }, // handle painted out
    { "Image1.bmp", "Image5.bmp", { 43, 84, 1, 62 } }, // arm raised
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.variant << " from " << c.base; }

class PictureVariant : public testing::TestWithParam<VariantCase> { };

TEST_P(PictureVariant, DiffersFromItsBaseOnlyInsideTheArea)
{
    const VariantCase& c = GetParam();
    Indices base = picture(c.base);
    Indices variant = picture(c.variant);
    ASSERT_EQ(base.width(), variant.width());
    ASSERT_EQ(base.height(), variant.height());
    int changed = 0;
    for (int y = 0; y < base.height(); ++y) {
        for (int x = 0; x < base.width(); ++x) {
            if (base.at(x, y) == variant.at(x, y))
                continue;
            ++changed;
            bool inside = x >= c.area.left && x <= c.area.right && y >= c.area.top && y <= c.area.bottom;
            ASSERT_TRUE(inside) << "pixel " << x << "," << y << " changed";
        }
    }
    // Without a lower bound, a variant that is a plain copy of its base would pass.
    EXPECT_GT(changed, 100);
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureVariant, testing::ValuesIn(kVariants),
    [](const testing::TestParamInfo<VariantCase>& info) {
        std::string name = info.param.variant;
        return name.substr(0, name.find('.'));
    });

// Both edges of the area count, and it must lie within the picture because at() does not check.
// Each matching pixel adds one, the comparison being converted to int.
int countInside(const Indices& p, std::uint8_t colour, Box area)
{
    int n = 0;
    for (int y = area.top; y <= area.bottom; ++y)
        for (int x = area.left; x <= area.right; ++x)
            n += p.at(x, y) == colour;
    return n;
}

TEST(PictureAssets, ScoldingKeepsOnlyTheHandleAboveTheHand)
{
    Indices standing = picture("Image3.bmp");
    Indices scolding = picture("Image4.bmp");
    // The same area as the Image4 entry in kVariants. The two boxes meet without overlapping, one
    // ending at row 52 and the other starting at row 53, so no pixel is counted twice.
    const Box belowHand { 26, 53, 53, 79 };
    const Box aboveHand { 0, 99, 0, 52 };
    // Shows that there is a handle to remove; otherwise the zero expected next would prove
    // nothing.
    EXPECT_GT(countInside(standing, kMaroon, belowHand), 50);
    EXPECT_EQ(countInside(scolding, kMaroon, belowHand), 0);
    EXPECT_EQ(countInside(scolding, kMaroon, aboveHand), countInside(standing, kMaroon, aboveHand));
    // The removed handle has to be covered by something: more gray than before shows that it was
    // painted over rather than left as a white gap.
    EXPECT_GT(countInside(scolding, kGray, belowHand), countInside(standing, kGray, belowHand));
}

TEST(PictureAssets, MockingHandIsYellowBesideTheHead)
{
    Indices walker = picture("Image1.bmp");
    Indices mocking = picture("Image5.bmp");
    int yellow = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // With no yellow in the base, all yellow counted in the mocking picture belongs to the
            // raised hand.
            EXPECT_NE(walker.at(x, y), kYellow);
            if (mocking.at(x, y) != kYellow)
                continue;
            ++yellow;
            EXPECT_TRUE(x >= 63 && x <= 84 && y >= 1 && y <= 23) << "yellow at " << x << "," << y;
        }
    }
    EXPECT_GT(yellow, 100);
}

TEST(PictureAssets, RunOverOnlyTurnsPixelsRed)
{
    Indices knockedDown = picture("Image8.bmp");
    Indices runOver = picture("Image10.bmp");
    ASSERT_EQ(knockedDown.width(), runOver.width());
    ASSERT_EQ(knockedDown.height(), runOver.height());
    int reddened = 0;
    int onBackground = 0;
    for (int y = 0; y < runOver.height(); ++y) {
        for (int x = 0; x < runOver.width(); ++x) {
            if (knockedDown.at(x, y) == runOver.at(x, y))
                continue;
            ASSERT_EQ(runOver.at(x, y), kRed) << "at " << x << "," << y;
            ++reddened;
            // Counts the reddened pixels that were background before; the rest of reddened lies on
            // the figure.
            onBackground += knockedDown.at(x, y) == kWhite;
        }
    }
    // A pool on the road and marks across the body, not one or the other.
    EXPECT_GT(onBackground, 500);
    EXPECT_GT(reddened - onBackground, 100);
}

TEST(IconAsset, HoldsOne32By32SixteenColourImageWithMask)
{
    std::vector<std::uint8_t> b = readAsset("MAINICON.ico");
    // Header, colour table, 32 rows of 16 bytes of colour and 32 rows of 4 bytes of mask: 40 + 64
    // + 512 + 128 = 744. With the 22 bytes of icon directory before it, the file has 766.
    const std::uint32_t imageBytes = 40 + 64 + 16 * 32 + 4 * 32;
    ASSERT_EQ(b.size(), 22 + imageBytes);
    EXPECT_EQ(le16(b, 0), 0u);
    EXPECT_EQ(le16(b, 2), 1u);
    EXPECT_EQ(le16(b, 4), 1u);
    EXPECT_EQ(b[6], 32);
    EXPECT_EQ(b[7], 32);
    EXPECT_EQ(b[8], 16);
    EXPECT_EQ(b[9], 0);
    EXPECT_EQ(le16(b, 10), 1u);
    EXPECT_EQ(le16(b, 12), 4u);
    EXPECT_EQ(le32(b, 14), imageBytes);
    EXPECT_EQ(le32(b, 18), 22u);
    EXPECT_EQ(le32(b, 22), 40u);
    EXPECT_EQ(le32(b, 26), 32u);
    // Twice the visible height, because an icon's header counts the colour rows and the mask rows
    // together.
    EXPECT_EQ(le32(b, 30), 64u);
    EXPECT_EQ(le16(b, 34), 1u);
    EXPECT_EQ(le16(b, 36), 4u);
    EXPECT_EQ(le32(b, 38), 0u);
    EXPECT_TRUE(std::equal(kColourTable.begin(), kColourTable.end(), b.begin() + 62));
}

TEST(IconAsset, MaskMakesTheCornersTransparentAndTheMiddleOpaque)
{
    std::vector<std::uint8_t> b = readAsset("MAINICON.ico");
    ASSERT_EQ(b.size(), 766u);
    // The colour pixels start at 22 + 40 + 64 = 126, after the directory, the header and the
    // colour table.
    Indices colours(b, 126, 32, 32);
    auto transparent = [&b](int x, int y) {
        // The mask follows the 512 bytes of colour, at 638, with one bit a pixel and its rows
        // bottom up as well: the top row y = 0 is at 638 + 31 * 4 = 762.
        std::size_t row = 126 + 16 * 32 + static_cast<std::size_t>(31 - y) * 4;
        // The leftmost pixel is the highest bit, so x = 0 tests bit 7 and x = 9 tests bit 6 of the
        // next byte. A set bit means transparent.
        return ((b[row + x / 8] >> (7 - x % 8)) & 1) != 0;
    };
    for (auto [x, y] : { std::pair { 0, 0 }, { 31, 0 }, { 0, 31 }, { 31, 31 } })
        EXPECT_TRUE(transparent(x, y)) << "corner " << x << "," << y;
    EXPECT_FALSE(transparent(16, 16));
    int opaque = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Where the mask is set, the colour is combined with what lies behind by exclusive or,
            // so anything but black would tint or invert the background.
            if (transparent(x, y))
                EXPECT_EQ(colours.at(x, y), kBlack) << "transparent pixel " << x << "," << y << " must be blank";
            else
                ++opaque;
        }
    }
    // More than 256 of the 1024 pixels must be opaque, but not all, which rules out both a nearly
    // empty mask and one that hides nothing.
    EXPECT_GT(opaque, 32 * 32 / 4);
    EXPECT_LT(opaque, 32 * 32);
}

} // namespace

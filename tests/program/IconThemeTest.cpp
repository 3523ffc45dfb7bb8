// The icon theme's PNG files (dist/icons): each has the size it is named
// after and only the 16 colours, opaque or fully transparent; the 32 px one
// is the program's own icon, pixel for pixel; the embedded THEMEICONS holds
// every one of them, in the theme's order.
#include "Frames.h"

#include "codec/DecodeError.h"
#include "codec/Icon.h"
#include "prechod/Resources.h"
#include "program/Icons.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// 0xAARRGGBB, as the icon decoder gives it. Throws codec::DecodeError
// naming the file when it cannot be read.
codec::IconImage readThemeIcon(int size)
{
    const std::string path = std::string(PRECHOD_SOURCE_DIR) + "/dist/icons/" + std::to_string(size) + "x"
        + std::to_string(size) + ".png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw codec::DecodeError(codec::Fault::Invalid, path + ": " + image.message);
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        const std::string message = path + ": " + image.message;
        png_image_free(&image);
        throw codec::DecodeError(codec::Fault::Invalid, message);
    }
    return codec::IconImage{static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels)};
}

class ThemeIcon : public testing::TestWithParam<int> {};

TEST_P(ThemeIcon, HasItsSizeAndOnly16OpaqueColoursOrTransparency)
{
    const int size = GetParam();
    const codec::IconImage icon = readThemeIcon(size);
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    const auto palette = testing_support::standardPixels();
    int transparent = 0;
    for (std::uint32_t p : icon.pixels) {
        if ((p >> 24) == 0) {
            ++transparent;
            continue;
        }
        ASSERT_EQ(p >> 24, 0xFFu) << std::hex << p;
        ASSERT_TRUE(palette.contains(p & 0xFFFFFF)) << std::hex << p;
    }
    // The signal's housing is narrower than the square: the sides show through.
    EXPECT_GT(transparent, size * size / 8);
    EXPECT_LT(transparent, size * size / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIcon, testing::Values(16, 32, 48, 64, 128, 256));

// Equal where either is opaque; transparent is transparent, whatever colour
// lies under the mask.
void expectSamePicture(const codec::IconImage& theme, const codec::IconImage& program)
{
    ASSERT_EQ(theme.width, program.width);
    ASSERT_EQ(theme.height, program.height);
    ASSERT_EQ(theme.pixels.size(), program.pixels.size());
    for (std::size_t i = 0; i < theme.pixels.size(); ++i) {
        const std::uint32_t a = theme.pixels[i];
        const std::uint32_t b = program.pixels[i];
        if ((a >> 24) == 0 && (b >> 24) == 0)
            continue;
        ASSERT_EQ(a, b) << theme.width << " px, pixel " << i % theme.width << "," << i / theme.width << std::hex
                        << ": " << a << " vs " << b;
    }
}

TEST(ThemeIcon, ThirtyTwoPixelsIsTheProgramIcon)
{
    const auto bytes = prechod::EmbeddedResources().find("MAINICON");
    ASSERT_TRUE(bytes);
    expectSamePicture(readThemeIcon(32), codec::decodeIcon(*bytes, 32));
}

TEST(ThemeIcon, EmbeddedThemeIconsHoldEverySizeOfTheTheme)
{
    const auto bytes = prechod::EmbeddedResources().find("THEMEICONS");
    ASSERT_TRUE(bytes);
    const std::vector<codec::IconImage> images = codec::decodeIconImages(*bytes);
    const std::vector<int> sizes = {16, 32, 48, 64, 128, 256};
    ASSERT_EQ(images.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        expectSamePicture(readThemeIcon(sizes[i]), images[i]);
    }
    // The directory stores 256 as 0: its size bytes hold one byte each.
    const std::size_t last = 6 + 16 * (sizes.size() - 1);
    ASSERT_GT(bytes->size(), last + 1);
    EXPECT_EQ((*bytes)[last], 0);
    EXPECT_EQ((*bytes)[last + 1], 0);
}

// A window that shows one image asks for the one nearest its size (the
// larger of two equally near): that image alone, as it is among all of them.
TEST(ThemeIcon, OneImageNearASizeIsThatImageOfAllOfThem)
{
    const prechod::EmbeddedResources resources;
    const std::vector<app::WindowIcon> all = program::resourceIcons(resources, "THEMEICONS", "MAINICON");
    ASSERT_EQ(all.size(), 6u);
    const struct {
        int size;
        std::size_t index;
    } cases[] = {{1, 0}, {32, 1}, {39, 1}, {40, 2}, {41, 2}, {60, 3}, {200, 5}, {1000, 5}};
    for (const auto& c : cases) {
        const std::vector<app::WindowIcon> one = program::resourceIcons(resources, "THEMEICONS", "MAINICON", c.size);
        ASSERT_EQ(one.size(), 1u) << c.size;
        EXPECT_EQ(one[0].width, all[c.index].width) << c.size;
        EXPECT_EQ(one[0].height, all[c.index].height) << c.size;
        EXPECT_EQ(one[0].pixels, all[c.index].pixels) << c.size;
    }
}

// What the window gets when an icon resource is missing or damaged, and what
// it hears of it: one note a failure, through the program's echo and
// nowhere else (nothing on stderr).
TEST(ThemeIcon, AMissingOrDamagedIconFallsBackAndSaysSoThroughTheEchoAlone)
{
    const prechod::EmbeddedResources embedded;
    const auto bytesOf = [&embedded](std::string_view name) {
        const auto bytes = embedded.find(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    class Entries final : public scene::Resources {
    public:
        std::map<std::string, std::string, std::less<>> entries;
        std::optional<std::span<const std::uint8_t>> find(std::string_view name) const override
        {
            const auto it = entries.find(name);
            if (it == entries.end())
                return std::nullopt;
            return std::span(reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size());
        }
    };
    const std::string damaged = "\0\0\1\0"; // an icon directory cut short
    const std::string takesMain = "; the window takes MAINICON only";
    const std::string keepsDefault = "; the window keeps the default icon";
    struct Case {
        const char* what;
        std::map<std::string, std::string, std::less<>> entries;
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::pair<std::string, std::string>> notes; // each one's start and end
    };
    const std::vector<Case> cases{
        {"both there", {{"THEMEICONS", bytesOf("THEMEICONS")}, {"MAINICON", bytesOf("MAINICON")}},
            {{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}, {}},
        {"every size missing", {{"MAINICON", bytesOf("MAINICON")}}, {{32, 32}},
            {{"THEMEICONS: resource not found", takesMain}}},
        {"every size damaged", {{"THEMEICONS", damaged}, {"MAINICON", bytesOf("MAINICON")}}, {{32, 32}},
            {{"THEMEICONS: ", takesMain}}},
        {"both missing", {}, {},
            {{"THEMEICONS: resource not found", takesMain}, {"MAINICON: resource not found", keepsDefault}}},
        {"the fallback damaged too", {{"THEMEICONS", damaged}, {"MAINICON", damaged}}, {},
            {{"THEMEICONS: ", takesMain}, {"MAINICON: ", keepsDefault}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entries resources;
        resources.entries = c.entries;
        std::vector<std::string> notes;
        testing::internal::CaptureStderr();
        const std::vector<app::WindowIcon> icons = program::resourceIcons(resources, "THEMEICONS", "MAINICON",
            std::nullopt, [&notes](const std::string& note) { notes.push_back(note); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::vector<std::pair<int, int>> sizes;
        for (const app::WindowIcon& icon : icons)
            sizes.emplace_back(icon.width, icon.height);
        EXPECT_EQ(sizes, c.sizes);
        ASSERT_EQ(notes.size(), c.notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const auto& [start, end] = c.notes[i];
            EXPECT_EQ(notes[i].rfind(start, 0), 0u) << notes[i];
            EXPECT_TRUE(notes[i].size() >= start.size() + end.size() && notes[i].ends_with(end)) << notes[i];
        }
    }
}

} // namespace

// Videos read back by a standard decoder (ffprobe, ffmpeg): their duration,
// every picture at its moment, and pictures that match what was given,
// exactly for the lossless kind.
#include "Commands.h"
#include "ImageFiles.h"

#include "tools/image/Video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using image::VideoFormat;
using image::VideoWriter;
using scene::FrameBuffer;
using scene::Pixel;

namespace {

using testing_support::commandOutput;
using testing_support::nonEmptyLines;
using testing_support::refusal;

fs::path scratch(const std::string& name)
{
    const fs::path dir = fs::path(PRECHOD_BINARY_DIR) / "video-tests";
    fs::create_directories(dir);
    fs::remove(dir / name);
    return dir / name;
}


struct Probe {
    double duration = 0;
    int width = 0;
    int height = 0;
    std::vector<long> framesMs; // presentation times of the decoded pictures
};

Probe probe(const fs::path& path)
{
    Probe p;
    const std::string quoted = "'" + path.string() + "'";
    p.duration = std::atof(commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted).c_str());
    const auto size = nonEmptyLines(commandOutput("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " + quoted));
    if (!size.empty())
        std::sscanf(size[0].c_str(), "%d,%d", &p.width, &p.height);
    for (const std::string& t :
        nonEmptyLines(commandOutput("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 " + quoted)))
        p.framesMs.push_back(std::lround(std::atof(t.c_str()) * 1000));
    return p;
}

// Every picture as decoded, in RGB, cut to width × height.
std::vector<FrameBuffer> decode(const fs::path& path, const Probe& p, int width, int height)
{
    const std::string raw = commandOutput("ffmpeg -v error -i '" + path.string()
        + "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
    const std::size_t size = static_cast<std::size_t>(p.width) * p.height * 3;
    std::vector<FrameBuffer> frames;
    for (std::size_t offset = 0; size && offset + size <= raw.size(); offset += size) {
        FrameBuffer f(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto* c = reinterpret_cast<const unsigned char*>(raw.data() + offset + (std::size_t(y) * p.width + x) * 3);
                f.setPixel(x, y, (Pixel(c[0]) << 16) | (Pixel(c[1]) << 8) | c[2]);
            }
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

double psnr(const FrameBuffer& a, const FrameBuffer& b)
{
    double squares = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int shift : {16, 8, 0}) {
                const double d = double((a.pixel(x, y) >> shift) & 0xFF) - double((b.pixel(x, y) >> shift) & 0xFF);
                squares += d * d;
            }
        }
    }
    const double mse = squares / (3.0 * a.width() * a.height());
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// The cartoon's kind of picture: flat colours, a sign, a moving plane.
FrameBuffer picture(int width, int height, int step)
{
    FrameBuffer f(width, height, scene::clGreen);
    for (int y = 0; y < height / 3; ++y)
        for (int x = 0; x < width; ++x)
            f.setPixel(x, y, 0x00FFFF);
    const int px = (step * 3) % (width - 12);
    for (int y = 4; y < 10; ++y)
        for (int x = px; x < px + 12; ++x)
            f.setPixel(x, y, 0xC0C0C0);
    for (int y = height / 2; y < height / 2 + 8; ++y)
        for (int x = width / 4; x < width / 4 + 8; ++x)
            f.setPixel(x, y, step % 2 ? 0xFF0000 : 0xFFFF00);
    return f;
}

// Pictures at 0, 10, …, 190 ms, then one at 500; the video ends at 1000.
struct Story {
    std::vector<long> moments;
    std::vector<FrameBuffer> pictures;
    long end = 1000;
};

Story story(int width, int height)
{
    Story s;
    for (int i = 0; i < 20; ++i) {
        s.moments.push_back(10 * i);
        s.pictures.push_back(picture(width, height, i));
    }
    s.moments.push_back(500);
    s.pictures.push_back(picture(width, height, 33));
    return s;
}

// Writes the story as a video: "" when it went through, else why not.
std::string write(const fs::path& path, VideoFormat format, const Story& s, int width, int height)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "cannot open " + path.string();
    std::string error = refusal([&] {
        VideoWriter writer;
        writer.open(file, format, width, height);
        for (std::size_t i = 0; i < s.moments.size(); ++i)
            writer.add(s.pictures[i], s.moments[i]);
        writer.finish(s.end);
    });
    if (std::fclose(file) != 0 && error.empty())
        error = "cannot close " + path.string();
    return error;
}

struct Case {
    const char* name;
    VideoFormat format;
    int width;
    int height;
    double minimumPsnr; // infinity: bit-exact
};

// The lossy kinds keep colour at half resolution (4:2:0, what players
// expect), which blurs every edge between saturated colours; on pictures
// this small, made of such edges, that alone costs the PSNR (a far higher
// quality setting gains under 1 dB). A neighbouring picture instead of the
// right one scores below 22 dB.
const Case cases[] = {
    {"webm", VideoFormat::WebM, 64, 48, 30},
    {"webm", VideoFormat::WebM, 65, 49, 27},
    {"mp4", VideoFormat::Mp4, 64, 48, 30},
    {"mp4", VideoFormat::Mp4, 65, 49, 27}, // padded to 66 × 50
    {"mkv", VideoFormat::Mkv, 65, 49, INFINITY},
};

TEST(Video, EveryPictureAtItsMomentTheDurationExactAndThePicturesAsGiven)
{
    for (const Case& c : cases) {
        const std::string label = std::string(c.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        if (const std::string missing = refusal([&] { image::requireVideoFormat(c.format); }); !missing.empty()) {
            ADD_FAILURE() << label << ": " << missing;
            continue;
        }
        const fs::path path = scratch(std::to_string(c.width) + "." + c.name);
        const Story s = story(c.width, c.height);
        const std::string error = write(path, c.format, s, c.width, c.height);
        ASSERT_EQ(error, "") << label;

        const Probe p = probe(path);
        EXPECT_DOUBLE_EQ(p.duration, 1.0) << label;
        EXPECT_EQ(p.framesMs, s.moments) << label;
        EXPECT_EQ(p.width, c.format == VideoFormat::Mp4 ? (c.width + 1) & ~1 : c.width) << label;
        EXPECT_EQ(p.height, c.format == VideoFormat::Mp4 ? (c.height + 1) & ~1 : c.height) << label;

        const std::vector<FrameBuffer> decoded = decode(path, p, c.width, c.height);
        ASSERT_EQ(decoded.size(), s.pictures.size()) << label;
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            if (std::isinf(c.minimumPsnr))
                EXPECT_EQ(decoded[i], s.pictures[i]) << label << ", picture " << i;
            else
                EXPECT_GE(psnr(decoded[i], s.pictures[i]), c.minimumPsnr) << label << ", picture " << i;
        }
        // The comparison tells neighbouring pictures apart.
        EXPECT_LT(psnr(decoded[1], s.pictures[2]), std::min(c.minimumPsnr, 22.0)) << label;
    }
}

TEST(Video, APictureForTheSameMomentReplacesTheOneBefore)
{
    const fs::path path = scratch("replaced.mkv");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    VideoWriter writer;
    writer.open(file, VideoFormat::Mkv, 32, 24);
    writer.add(picture(32, 24, 0), 0);
    writer.add(picture(32, 24, 1), 20);
    writer.add(picture(32, 24, 2), 20); // the same moment, later state
    // Going back, or ending before the last picture, is refused.
    EXPECT_NE(refusal([&] { writer.add(picture(32, 24, 3), 10); }).find("comes after a later one"), std::string::npos);
    const std::string wrongSize = refusal([&] { writer.add(picture(16, 24, 3), 30); });
    EXPECT_NE(wrongSize.find("16 × 24"), std::string::npos) << wrongSize;
    EXPECT_NE(refusal([&] { writer.finish(19); }).find("before its last picture"), std::string::npos);
    writer.finish(20); // a picture at the end itself is left out
    std::fclose(file);
    const Probe p = probe(path);
    EXPECT_EQ(p.framesMs, (std::vector<long>{0}));
    EXPECT_DOUBLE_EQ(p.duration, 0.02);

    ASSERT_EQ(write(path, VideoFormat::Mkv,
                  Story{{0, 20, 20}, {picture(32, 24, 0), picture(32, 24, 1), picture(32, 24, 2)}, 40}, 32, 24),
        "");
    const Probe q = probe(path);
    EXPECT_EQ(q.framesMs, (std::vector<long>{0, 20}));
    const std::vector<FrameBuffer> decoded = decode(path, q, 32, 24);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[1], picture(32, 24, 2));
}

TEST(Video, APipeGetsAStreamableFile)
{
    for (const Case& c : {cases[0], cases[2], cases[4]}) {
        const fs::path path = scratch(std::string("piped.") + c.name);
        std::FILE* pipe = ::popen(("cat > '" + path.string() + "'").c_str(), "w");
        ASSERT_NE(pipe, nullptr);
        const Story s = story(c.width, c.height);
        const std::string error = refusal([&] {
            VideoWriter writer;
            writer.open(pipe, c.format, c.width, c.height);
            for (std::size_t i = 0; i < s.moments.size(); ++i)
                writer.add(s.pictures[i], s.moments[i]);
            writer.finish(s.end);
        });
        EXPECT_EQ(::pclose(pipe), 0);
        ASSERT_EQ(error, "") << c.name;
        EXPECT_EQ(probe(path).framesMs, s.moments) << c.name;
    }
}

TEST(Video, AFullDiskIsReported)
{
    std::FILE* file = std::fopen("/dev/full", "wb");
    if (!file)
        GTEST_SKIP() << "no /dev/full";
    VideoWriter writer;
    const std::string error = refusal([&] {
        writer.open(file, VideoFormat::Mkv, 64, 48);
        for (int i = 0; i < 50; ++i)
            writer.add(picture(64, 48, i), 10 * i);
        writer.finish(1000);
    });
    const bool ok = error.empty();
    const bool flushed = std::fflush(file) == 0;
    std::fclose(file);
    EXPECT_FALSE(ok && flushed);
    if (!ok) {
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    }
}

TEST(Video, TheFileNameChoosesTheKind)
{
    EXPECT_EQ(image::videoFormatFor("a/story.webm"), VideoFormat::WebM);
    EXPECT_EQ(image::videoFormatFor("story.MP4"), VideoFormat::Mp4);
    EXPECT_EQ(image::videoFormatFor("story.mkv"), VideoFormat::Mkv);
    EXPECT_EQ(image::videoFormatFor("story.gif"), std::nullopt);
    EXPECT_EQ(image::videoFormatFor("webm"), std::nullopt);
}

} // namespace

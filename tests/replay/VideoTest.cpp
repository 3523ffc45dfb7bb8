// Videos read back by a standard decoder (ffprobe, ffmpeg): their duration,
// every picture at its moment, and pictures that match what was given,
// exactly for the lossless kind.
#include "Commands.h"
#include "Frames.h"
#include "ImageFiles.h"

#include "tools/image/Video.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    return testing_support::scratchFile("video-tests", name);
}


// Fields keep their zeros, and framesMs stays empty, when ffprobe prints nothing usable. A broken
// file then shows up as a failed comparison in the test.
struct Probe {
    double duration = 0;
    int width = 0;
    int height = 0;
    std::vector<long> framesMs; // presentation times of the decoded pictures
};

// Runs ffprobe three times and asks for one thing at a time, so that the bare csv output needs
// hardly any parsing. The path is put between single quotes and must not contain one itself.
Probe probe(const fs::path& path)
{
    Probe p;
    const std::string quoted = "'" + path.string() + "'";
    // This is the length stated by the container as a whole. It is independent of the moments of
    // the pictures, which are read further down.
    p.duration = std::atof(commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted).c_str());
    const auto size = nonEmptyLines(commandOutput("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 " + quoted));
    if (!size.empty())
        std::sscanf(size[0].c_str(), "%d,%d", &p.width, &p.height);
    // ffprobe prints seconds as decimal text. Rounding to the nearest millisecond rather than
    // cutting keeps values such as 0.033367 (33) comparable with the whole numbers that the tests
    // expect.
    for (const std::string& t :
        nonEmptyLines(commandOutput("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 " + quoted)))
        p.framesMs.push_back(std::lround(std::atof(t.c_str()) * 1000));
    return p;
}

// Every picture as decoded, in RGB, cut to width × height.
std::vector<FrameBuffer> decode(const fs::path& path, const Probe& p, int width, int height)
{
    // With passthrough ffmpeg writes the decoded pictures as they come. At a constant output rate
    // it would fill long holds with copies, and the number of pictures would no longer match the
    // moments from probe().
    const std::string raw = commandOutput("ffmpeg -v error -i '" + path.string()
        + "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
    // A raw picture has the size found by the probe, not the size asked for. An MP4 of 65 × 49 is
    // stored as 66 × 50, so one picture takes 66 * 50 * 3 = 9900 bytes.
    const std::size_t size = static_cast<std::size_t>(p.width) * p.height * 3;
    std::vector<FrameBuffer> frames;
    // A size of 0, from a probe that found no video, must not enter the loop, because the offset
    // would never advance. Bytes at the end that do not fill a picture are ignored.
    for (std::size_t offset = 0; size && offset + size <= raw.size(); offset += size) {
        FrameBuffer f(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Rows are p.width pixels apart, so a padded column on the right is skipped: at 66
                // pixels a row, the second one starts at byte 198. The width and height asked for
                // must not exceed the decoded ones.
                const auto* c = reinterpret_cast<const unsigned char*>(raw.data() + offset + (std::size_t(y) * p.width + x) * 3);
                f.setPixel(x, y, (Pixel(c[0]) << 16) | (Pixel(c[1]) << 8) | c[2]);
            }
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

// Likeness of two pictures in decibels, higher being closer, taken over the red, green and blue
// samples together. The loops follow the size of a, so b must be at least as large.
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
    // Equal pictures have no error to divide by and count as infinitely alike. If all samples were
    // off by 1, the mean square would be 1 and the result about 48.1 dB.
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// The cartoon's kind of picture: flat colours, a sign, a moving plane.
FrameBuffer picture(int width, int height, int step)
{
    // The step decides the plane's place and the sign's colour, so neighbouring steps give clearly
    // different pictures, while the same step always gives the same one. Tests rely on this to
    // draw an expected picture again.
    FrameBuffer f(width, height, scene::clGreen);
    for (int y = 0; y < height / 3; ++y)
        for (int x = 0; x < width; ++x)
            f.setPixel(x, y, 0x00FFFF);
    // The width must be more than 12, or the remainder has no valid divisor. The plane then stays
    // inside the picture: at a width of 64, step 33 gives 99 % 52 = 47, and it covers columns 47
    // to 58.
    const int px = (step * 3) % (width - 12);
    for (int y = 4; y < 10; ++y)
        for (int x = px; x < px + 12; ++x)
            f.setPixel(x, y, 0xC0C0C0);
    // Even steps have a yellow sign and odd ones a red sign, so two neighbours differ here
    // whatever the plane does. The sign needs a height of at least 16 to fit.
    for (int y = height / 2; y < height / 2 + 8; ++y)
        for (int x = width / 4; x < width / 4 + 8; ++x)
            f.setPixel(x, y, step % 2 ? 0xFF0000 : 0xFFFF00);
    return f;
}

// Pictures at 0, 10, …, 190 ms, then one at 500; the video ends at 1000.
struct Story {
    // Runs parallel to pictures: entry i is when picture i appears. The unit is milliseconds, or
    // frame numbers when the video is written at a constant rate, and end uses the same unit.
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
    // The picture of 190 ms has to be held for 310 ms before this one. Step 33 puts the plane
    // where none of the first twenty steps leaves it, so the last picture cannot be mistaken for
    // an earlier one.
    s.moments.push_back(500);
    s.pictures.push_back(picture(width, height, 33));
    return s;
}

// The moments of the decoded pictures: the story's, and its last picture
// again 10 ms before the end, so that the video holds a frame up to its end.
std::vector<long> decodedMoments(const Story& s)
{
    std::vector<long> moments = s.moments;
    // For story() the end less 10 is 990, which is later than 500, so 21 pictures become 22
    // decoded ones. A last picture already within 10 ms of the end gets no repeat.
    if (s.end - 10 > moments.back())
        moments.push_back(s.end - 10);
    return moments;
}

// Writes the story as a video: "" when it went through, else why not.
std::string write(const fs::path& path, VideoFormat format, const Story& s, int width, int height,
    const image::VideoSettings& settings = {})
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return "cannot open " + path.string();
    // The writer lives inside the call, so it is gone before the file is closed below, also when
    // one of its methods refuses.
    std::string error = refusal([&] {
        VideoWriter writer;
        writer.open(file, format, width, height, settings);
        for (std::size_t i = 0; i < s.moments.size(); ++i)
            writer.add(s.pictures[i], s.moments[i]);
        writer.finish(s.end);
    });
    // Closing flushes what is still buffered, so a failure here means lost data. An earlier
    // refusal is kept, because it names the first cause.
    if (std::fclose(file) != 0 && error.empty())
        error = "cannot close " + path.string();
    return error;
}

// Other tests pick rows of the table below by index: 0 for WebM and 2 for MP4, both 64 × 48, and 4
// for Matroska at 65 × 49. A row added before these would change what those tests cover.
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
        // A kind that cannot be written here counts as a failure, not as a skipped test, but the
        // remaining kinds are still tried.
        if (const std::string missing = refusal([&] { image::requireVideoFormat(c.format); }); !missing.empty()) {
            ADD_FAILURE() << label << ": " << missing;
            continue;
        }
        // The width is part of the name because WebM and MP4 appear twice: 64.webm and 65.webm
        // stay separate files.
        const fs::path path = scratch(std::to_string(c.width) + "." + c.name);
        const Story s = story(c.width, c.height);
        const std::string error = write(path, c.format, s, c.width, c.height);
        ASSERT_EQ(error, "") << label;

        const Probe p = probe(path);
        EXPECT_DOUBLE_EQ(p.duration, 1.0) << label;
        EXPECT_EQ(p.framesMs, decodedMoments(s)) << label;
        // Adding 1 and clearing the lowest bit rounds up to an even number: 65 becomes 66 and 64
        // stays 64. Colour at half resolution needs even sides in MP4, while the other kinds must
        // report the size as given.
        EXPECT_EQ(p.width, c.format == VideoFormat::Mp4 ? (c.width + 1) & ~1 : c.width) << label;
        EXPECT_EQ(p.height, c.format == VideoFormat::Mp4 ? (c.height + 1) & ~1 : c.height) << label;

        const std::vector<FrameBuffer> decoded = decode(path, p, c.width, c.height);
        // The one picture more than given is the last one, repeated shortly before the end.
        ASSERT_EQ(decoded.size(), s.pictures.size() + 1) << label;
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            // The index stops at the last given picture, so the repeated one, number 21, is
            // compared with picture 20.
            const FrameBuffer& given = s.pictures[std::min(i, s.pictures.size() - 1)];
            if (std::isinf(c.minimumPsnr))
                EXPECT_EQ(decoded[i], given) << label << ", picture " << i;
            else
                EXPECT_GE(psnr(decoded[i], given), c.minimumPsnr) << label << ", picture " << i;
        }
        // The comparison tells neighbouring pictures apart.
        EXPECT_LT(psnr(decoded[1], s.pictures[2]), std::min(c.minimumPsnr, 22.0)) << label;
    }
}

// Two short videos. The first checks that a refused call leaves the writer usable and that a
// picture at the very end vanishes; the second checks which of two pictures for one moment is
// kept.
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
    // The canvas is 32 × 24. The moment, 30, would be acceptable, so the size alone is the reason
    // for the refusal.
    const std::string wrongSize = refusal([&] { writer.add(picture(16, 24, 3), 30); });
    EXPECT_NE(wrongSize.find("16 × 24"), std::string::npos) << wrongSize;
    // The latest picture is at 20, so 19 is too early. The writer stays open after this refusal,
    // and the finish that follows succeeds.
    EXPECT_NE(refusal([&] { writer.finish(19); }).find("before its last picture"), std::string::npos);
    writer.finish(20); // a picture at the end itself is left out
    std::fclose(file);
    const Probe p = probe(path);
    // The picture at 20 has no time left when the video ends at 20, so the one at 0 is the only
    // frame and fills the 0.02 seconds.
    EXPECT_EQ(p.framesMs, (std::vector<long>{0}));
    EXPECT_DOUBLE_EQ(p.duration, 0.02);

    // Writes over the file that was just probed. With the end at 40, the replaced picture at 20 is
    // shown and repeated at 40 - 10 = 30.
    ASSERT_EQ(write(path, VideoFormat::Mkv,
                  Story{{0, 20, 20}, {picture(32, 24, 0), picture(32, 24, 1), picture(32, 24, 2)}, 40}, 32, 24),
        "");
    const Probe q = probe(path);
    EXPECT_EQ(q.framesMs, (std::vector<long>{0, 20, 30}));
    const std::vector<FrameBuffer> decoded = decode(path, q, 32, 24);
    ASSERT_EQ(decoded.size(), 3u);
    // Step 2 was added last for the moment 20, so it must be found here and in the repeat, and
    // step 1 nowhere.
    EXPECT_EQ(decoded[1], picture(32, 24, 2));
    EXPECT_EQ(decoded[2], picture(32, 24, 2));
}

// A pipe cannot be rewound, so the writer has no way to go back and fill in lengths or an index.
// The moments must come out right all the same.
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
        // pclose waits for cat to end, so the file is complete before it is probed. It comes
        // before the check of the error so that the pipe is closed in either case.
        EXPECT_EQ(::pclose(pipe), 0);
        ASSERT_EQ(error, "") << c.name;
        EXPECT_EQ(probe(path).framesMs, decodedMoments(s)) << c.name;
    }
}

// The story's last change is at 0.5 s, so without a frame near the end a seek to 0.9 s would have
// nothing to find. The repeated picture at 0.99 s is there for that.
TEST(Video, TheLastPictureIsAFrameThatSeekingAndConvertingFind)
{
    for (const Case& c : {cases[0], cases[2], cases[4]}) {
        const fs::path path = scratch(std::string("last.") + c.name);
        const Story s = story(c.width, c.height);
        ASSERT_EQ(write(path, c.format, s, c.width, c.height), "") << c.name;
        // Seeking past the last change, 0.1 s before the end, finds a picture.
        const std::string raw = commandOutput("ffmpeg -v error -ss 0.9 -i '" + path.string()
            + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
        const Probe p = probe(path);
        // Exactly one raw picture is expected, which is 64 * 48 * 3 = 9216 bytes for WebM and MP4.
        EXPECT_EQ(raw.size(), std::size_t(p.width) * p.height * 3) << c.name << ": no picture after seeking";
        // A plain conversion keeps the whole length.
        const fs::path converted = scratch(std::string("converted-") + c.name + ".mkv");
        commandOutput("ffmpeg -v error -i '" + path.string() + "' -c:v png '" + converted.string() + "'");
        // The tolerance allows for one millisecond of rounding by the conversion, with a little
        // room for floating point.
        EXPECT_NEAR(probe(converted).duration, 1.0, 0.0011) << c.name;
    }
}

// With a frame rate set, the moments and the end passed to the writer are frame numbers. The file
// then holds a picture for each frame, also where nothing changed.
TEST(Video, AtAConstantRateEveryFrameIsThePictureOfItsMoment)
{
    struct RateCase {
        Case format;
        // Frames first, then the seconds they take: {30000, 1001} is 30000 frames in 1001 seconds,
        // about 29.97 a second.
        image::FrameRate rate;
        const char* shown; // as ffprobe shows the rate
    };
    // The table rows lend their kind and minimum PSNR here. The size is 64 × 48 throughout, also
    // for Matroska, whose row says otherwise.
    const RateCase rateCases[] = {
        {cases[4], {25, 1}, "25/1"},
        {cases[4], {30000, 1001}, "30000/1001"},
        {cases[0], {25, 1}, "25/1"},
        {cases[2], {30000, 1001}, "30000/1001"},
    };
    // Pictures from frames 0, 3, 4 (replaced by a later one of the same
    // frame) and 10; the video ends after frame 14.
    const Story s{{0, 3, 4, 4, 10}, {picture(64, 48, 0), picture(64, 48, 1), picture(64, 48, 2), picture(64, 48, 3),
                                        picture(64, 48, 4)},
        15};
    // Which picture each of the 15 frames shows. Picture 2 is missing because picture 3 replaced
    // it on frame 4, and picture 3 then holds until frame 9.
    const std::vector<std::size_t> shownByFrame{0, 0, 0, 1, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    for (const RateCase& r : rateCases) {
        const std::string label = std::string(r.format.name) + " at " + r.shown;
        const fs::path path = scratch(std::string("rate.") + r.format.name);
        ASSERT_EQ(write(path, r.format.format, s, 64, 48, {.frameRate = r.rate}), "") << label;
        const Probe p = probe(path);
        const std::string rate = commandOutput("ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 '"
            + path.string() + "'");
        EXPECT_EQ(nonEmptyLines(rate), std::vector<std::string>{r.shown}) << label;
        ASSERT_EQ(p.framesMs.size(), shownByFrame.size()) << label;
        // Frame i starts at i * seconds / frames: at 30000/1001, frame 14 is at 467.13 ms, read as
        // 467. The leading 1000.0 makes the whole calculation floating point, so the division does
        // not cut.
        for (std::size_t i = 0; i < p.framesMs.size(); ++i)
            EXPECT_EQ(p.framesMs[i], std::lround(1000.0 * i * r.rate.seconds / r.rate.frames)) << label << ", frame " << i;
        // The end is the frame number 15 on the same scale: 0.6 s at 25 frames a second and 0.5005
        // s at 30000/1001.
        EXPECT_NEAR(p.duration, 15.0 * r.rate.seconds / r.rate.frames, 0.0011) << label;
        const std::vector<FrameBuffer> decoded = decode(path, p, 64, 48);
        ASSERT_EQ(decoded.size(), shownByFrame.size()) << label;
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            const FrameBuffer& expected = s.pictures[shownByFrame[i]];
            if (std::isinf(r.format.minimumPsnr))
                EXPECT_EQ(decoded[i], expected) << label << ", frame " << i;
            else
                EXPECT_GE(psnr(decoded[i], expected), r.format.minimumPsnr) << label << ", frame " << i;
        }
    }
}

// Values one step outside a scale must be refused with the range in the message, and values at its
// edge must be taken. Matroska refuses even 0, since its pictures are lossless.
TEST(Video, QualityIsTheEncodersOwnScaleAndRefusedWhereItMeansNothing)
{
    struct QualityCase {
        Case format;
        int quality;
        std::string refusal; // "": taken
    };
    const QualityCase qualityCases[] = {
        {cases[0], 64, "WebM (VP9) takes a quality from 0 to 63"},
        {cases[0], -1, "from 0 to 63"},
        {cases[2], 52, "MP4 (H.264) takes a quality from 0 to 51"},
        {cases[4], 0, "Matroska (PNG, lossless) has no quality to choose"},
        {cases[0], 63, ""},
        {cases[2], 0, ""},
    };
    const Story s = story(64, 48);
    for (const QualityCase& q : qualityCases) {
        const std::string label = std::string(q.format.name) + " at " + std::to_string(q.quality);
        // The file name has no extension, which does not matter here: the kind is passed to the
        // writer and not taken from the name.
        const std::string error = write(scratch("quality"), q.format.format, s, 64, 48, {.quality = q.quality});
        if (q.refusal.empty())
            EXPECT_EQ(error, "") << label;
        else
            EXPECT_NE(error.find(q.refusal), std::string::npos) << label << ": " << error;
    }
    // The setting reaches the encoder: a better quality is a larger file.
    for (const Case& c : {cases[0], cases[2]}) {
        // Indexed by better: entry 0 is the size at quality 45 and entry 1 at quality 4. On both
        // scales a lower number means a better picture.
        std::uintmax_t size[2] = {};
        for (int better = 0; better < 2; ++better) {
            const fs::path path = scratch(std::string("quality-") + std::to_string(better) + "." + c.name);
            ASSERT_EQ(write(path, c.format, s, 64, 48, {.quality = better ? 4 : 45}), "") << c.name;
            size[better] = fs::file_size(path);
        }
        // Asks for more than half as much again, so that small differences between two encodings
        // do not pass for the effect of the setting: 10000 bytes would need more than 15000.
        EXPECT_GT(size[1], size[0] * 3 / 2) << c.name;
    }
}

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> boxes(const fs::path& path)
{
    // A box starts with its size in four bytes, highest first, followed by a name of four
    // characters. The size includes these 8 bytes, so adding it leads straight to the next box
    // without reading the content.
    std::vector<std::string> names;
    const std::string bytes = testing_support::fileText(path.string());
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::uint64_t size = 0;
        for (int i = 0; i < 4; ++i)
            size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
        names.push_back(bytes.substr(at + 4, 4));
        // Sizes 0 and 1 are special marks in this format, not lengths. The walk ends there with
        // the name already noted, and a size of 0 cannot keep it on the same spot for ever.
        if (size < 8)
            break;
        at += size;
    }
    return names;
}

// With the index (moov) before the picture data (mdat) a player can start before it has the whole
// file. A pipe does not allow the index to be put in front afterwards, so fragments (moof) are
// expected there.
TEST(Video, AnMp4FileHasItsIndexFirstAndAPipedOneComesInFragments)
{
    const Story s = story(64, 48);
    const fs::path file = scratch("index.mp4");
    ASSERT_EQ(write(file, VideoFormat::Mp4, s, 64, 48), "");
    const std::vector<std::string> inFile = boxes(file);
    const auto moov = std::find(inFile.begin(), inFile.end(), "moov");
    const auto mdat = std::find(inFile.begin(), inFile.end(), "mdat");
    ASSERT_NE(moov, inFile.end()) << ::testing::PrintToString(inFile);
    ASSERT_NE(mdat, inFile.end()) << ::testing::PrintToString(inFile);
    // Both iterators point into the same list, so the smaller one is the box that comes first in
    // the file.
    EXPECT_LT(moov, mdat) << ::testing::PrintToString(inFile);
    EXPECT_EQ(probe(file).framesMs, decodedMoments(s));

    const fs::path piped = scratch("index-piped.mp4");
    std::FILE* pipe = ::popen(("cat > '" + piped.string() + "'").c_str(), "w");
    ASSERT_NE(pipe, nullptr);
    const std::string error = refusal([&] {
        VideoWriter writer;
        writer.open(pipe, VideoFormat::Mp4, 64, 48);
        for (std::size_t i = 0; i < s.moments.size(); ++i)
            writer.add(s.pictures[i], s.moments[i]);
        writer.finish(s.end);
    });
    EXPECT_EQ(::pclose(pipe), 0);
    ASSERT_EQ(error, "");
    const std::vector<std::string> inPipe = boxes(piped);
    EXPECT_NE(std::find(inPipe.begin(), inPipe.end(), "moof"), inPipe.end()) << ::testing::PrintToString(inPipe);
}

// /dev/full can be opened like a file, but writing to it fails for lack of space.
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
    // Small writes may still sit in the stream's buffer, where nothing has failed yet. Flushing
    // before the close brings such an error out.
    const bool flushed = std::fflush(file) == 0;
    std::fclose(file);
    // Either the writer or the flush has to report the failure. The message is checked below when
    // it was the writer.
    EXPECT_FALSE(ok && flushed);
    if (!ok) {
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    }
}

// The extension counts whatever its case. A bare "webm" has no dot and therefore no extension, and
// an unknown kind gives no value instead of an error.
TEST(Video, TheFileNameChoosesTheKind)
{
    EXPECT_EQ(image::videoFormatFor("a/story.webm"), VideoFormat::WebM);
    EXPECT_EQ(image::videoFormatFor("story.MP4"), VideoFormat::Mp4);
    EXPECT_EQ(image::videoFormatFor("story.mkv"), VideoFormat::Mkv);
    EXPECT_EQ(image::videoFormatFor("story.gif"), std::nullopt);
    EXPECT_EQ(image::videoFormatFor("webm"), std::nullopt);
}

} // namespace

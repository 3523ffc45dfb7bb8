// prechod-replay's exports run as a user runs them: videos read back by
// ffprobe and ffmpeg, clips, frame sequences, the command line's refusals,
// and no partial file after a failure or a signal.
#include "Commands.h"
#include "ReplayToolRuns.h"
#include "Frames.h"

#include "GifFiles.h"
#include "ImageFiles.h"
#include "WebPFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using scene::FrameBuffer;
using scene::Pixel;

namespace {

using testing_support::commandOutput;
using testing_support::enlargedPixelByPixel;
using testing_support::fileText;
using testing_support::nonEmptyLines;

const std::string& tool = testing_support::replayTool;
using testing_support::namesIn;
using testing_support::ToolRun;


double duration(const fs::path& file)
{
    // csv=p=0 makes ffprobe print the bare number. If it prints nothing, atof gives 0, so an
    // unreadable file shows up as a length of zero in the caller's comparison. The path goes into
    // single quotes and must not contain one.
    return std::atof(commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'").c_str());
}

// Presentation times of the decoded pictures, in ms.
std::vector<long> pictureTimes(const fs::path& file)
{
    std::vector<long> times;
    // One line for each decoded picture, in seconds. Rounding to whole milliseconds makes the
    // times comparable with ==: 0.82 · 1000 need not come out as exactly 820 in floating point.
    for (const std::string& t : nonEmptyLines(commandOutput("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 '"
             + file.string() + "'")))
        times.push_back(std::lround(std::atof(t.c_str()) * 1000));
    return times;
}

// The picture shown at `ms`, decoded by ffmpeg and cut to width × height.
FrameBuffer pictureAt(const fs::path& file, long ms, int width, int height)
{
    // The encoded picture can be wider than the story's, because lossy formats with 4:2:0 colour
    // may need even sides. Its own width is the length of a row in the raw data.
    const std::string size = commandOutput("ffprobe -v error -select_streams v:0 -show_entries stream=width -of csv=p=0 '" + file.string() + "'");
    const int encodedWidth = std::atoi(size.c_str());
    // -ss after -i decodes from the beginning and drops pictures before the given time, so the
    // result is the first one that starts at or after it. Callers therefore pass a moment at which
    // a picture starts.
    const std::string raw = commandOutput("ffmpeg -v error -i '" + file.string() + "' -ss " + std::to_string(ms / 1000.0)
        + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    FrameBuffer f(width, height);
    // Too little data means ffmpeg found no picture or failed. The test is marked as failed here,
    // and returning the blank frame at once keeps the loop below from reading beyond the data.
    if (raw.size() < static_cast<std::size_t>(encodedWidth) * height * 3 || encodedWidth < width) {
        ADD_FAILURE() << "no picture at " << ms << " ms in " << file;
        return f;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are skipped by the encoded width, not by the width wanted; padding on the right
            // is stepped over, and extra rows at the bottom are not read.
            const auto* c = reinterpret_cast<const unsigned char*>(raw.data() + (std::size_t(y) * encodedWidth + x) * 3);
            f.setPixel(x, y, (Pixel(c[0]) << 16) | (Pixel(c[1]) << 8) | c[2]);
        }
    return f;
}

double psnr(const FrameBuffer& a, const FrameBuffer& b)
{
    // Peak signal-to-noise ratio in dB over the three colour channels. a gives the size, so b must
    // be at least as large. With each channel off by 1 the mean square is 1 and the result about
    // 48 dB.
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {16, 8, 0}) {
                const double d = double((a.pixel(x, y) >> shift) & 0xFF) - double((b.pixel(x, y) >> shift) & 0xFF);
                squares += d * d;
            }
    const double mse = squares / (3.0 * a.width() * a.height());
    // Equal pictures would divide by zero; infinity stands for bit-for-bit equality and passes
    // each minimum.
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

FrameBuffer readFrame(const fs::path& path)
{
    return testing_support::readPng(path.string());
}

class ReplayExport : public testing_support::ReplayToolTest {
protected:
    ReplayExport()
        : ReplayToolTest("replay-export-tests")
    {
    }
};

// --- The command line -------------------------------------------------------------

TEST_F(ReplayExport, NoArgumentsPrintTheUsageOnStderrWithExitCode2)
{
    const ToolRun r = run({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // rfind with start 0 can match at the very beginning and nowhere else, so this asks whether
    // the text starts with the usage line.
    EXPECT_EQ(r.err.rfind("usage: prechod-replay ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--video FILE"), std::string::npos) << r.err;
}

TEST_F(ReplayExport, VersionIsTheProjectsVersion)
{
    const ToolRun r = run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "prechod-replay " PRECHOD_VERSION_TEXT "\n");
}

TEST_F(ReplayExport, RefusalsSpeakInTheUsersUnitsAndLeaveNoFile)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string gif = outFile("a.gif");
    // Some of the numbers: 34000 ms in steps of 0.1 ms are 340000 steps, and one more file for the
    // first moment. 10556 × 7936 stays under 16384 a side but comes to 83772416 pixels, more than
    // the total allowed. The path with /./ names the same file in another spelling, which a plain
    // comparison of strings would miss.
    const std::vector<Case> cases{
        {{"--until", "1e13", "--gif", gif}, "--until: at most 1000000000000 ms: '1e13'"},
        {{"--granularity", "0.0000005"}, "--granularity: must be a positive multiple of 0.000001 ms: '0.0000005'"},
        {{"--granularity", "2e9"}, "--granularity: at most 1000000000 ms: '2e9'"},
        {{"--gif", gif, "--frame", "5=" + out().string() + "/./a.gif"}, "a.gif' is written by --frame already"},
        {{"--gif", gif, "--gif", outFile("b.gif")}, "--gif: given twice"},
        {{"--trace", "--video", "-"}, "--trace and --video both write to standard output"},
        {{"--gif", "-", "--video", "-.mp4"}, "--gif and --video both write to standard output"},
        {{"--video", outFile("a.avi")}, "(.webm, .mp4 or .mkv)"},
        {{"--from", "2000", "--until", "1000", "--gif", gif}, "--from: 2000 ms comes after --until 1000 ms"},
        {{"--from", "2000"}, "--from: starts --gif, --webp, --video or --frames-every"},
        {{"--frames-every", "0=" + outFile("seq")}, "--frames-every: must be a positive multiple"},
        {{"--frames-every", "0.1=" + outFile("seq")}, "--frames-every: 340001 files"},
        {{"--frames-every", "100=" + outFile("no/seq")}, "cannot write " + outFile("no/seq")},
        {{"--frames-every", "100=-"}, "cannot go to standard output"},
        {{"--scale", "9", "--gif", gif}, "--scale: not a whole number from 1 to 8: '9'"},
        {{"--scale", "2", "--trace"}, "--scale: enlarges --frame, --frames-every, --gif, --webp or --video, and none was given"},
        {{"--until", "1000", "--dpi", "960", "--scale", "2", "--gif", gif},
            "--scale 2: pictures of 10556 × 7936 at 960 dpi; at most 16384 pixels a side and 33554432 in all"},
        {{"--quality", "52", "--video", outFile("a.mp4")}, "--quality: from 0 to 51 for MP4 (H.264): 52"},
        {{"--quality", "10", "--video", outFile("a.mkv")}, "keeps every pixel; there is no quality to choose"},
        {{"--fps", "30", "--gif", gif}, "--fps: sets the frame rate of --video (a GIF keeps the story's own moments)"},
        {{"--fps", "30fps", "--video", outFile("a.webm")}, "--fps: not a frame rate from 0.01 to 1000"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        // Exit code 2 stands for a command line that is refused; a write that fails during the run
        // gives 1.
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The reason comes alone on one line, without the usage text that an empty command line
        // gets.
        EXPECT_EQ(nonEmptyLines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(fs::is_empty(out())) << c.message;
    }
}

// Every kind of output, under a name of a given length: the name's last
// component is `length` characters long, its extension included.
struct NamedOutput {
    const char* kind;
    std::string extension;
    std::vector<std::string> (*args)(const std::string& path);
};

const std::vector<NamedOutput>& namedOutputs()
{
    static const std::vector<NamedOutput> outputs{
        {"frame", ".png", [](const std::string& p) { return std::vector<std::string>{"--frame", "100=" + p}; }},
        {"gif", ".gif", [](const std::string& p) { return std::vector<std::string>{"--until", "300", "--gif", p}; }},
        {"video", ".mkv", [](const std::string& p) { return std::vector<std::string>{"--until", "300", "--video", p}; }},
        {"webp", ".webp", [](const std::string& p) { return std::vector<std::string>{"--until", "300", "--webp", p}; }},
        {"sequence", "", [](const std::string& p) {
             return std::vector<std::string>{"--until", "300", "--frames-every", "100=" + p};
         }},
    };
    return outputs;
}

TEST_F(ReplayExport, NamesAsLongAsTheSystemTakesAreWrittenAndLongerOnesRefusedBeforePlaying)
{
    for (const NamedOutput& output : namedOutputs()) {
        for (std::size_t length : {255u, 256u, 1000u}) {
            // The padding leaves room for the extension, so that the whole component has the
            // length tested: 251 times n and .gif make 255.
            const std::string name = std::string(length - output.extension.size(), 'n') + output.extension;
            const std::string what = std::string(output.kind) + ", " + std::to_string(length) + " characters";
            const ToolRun r = run(output.args(outFile(name)));
            if (length <= 255) {
                EXPECT_EQ(r.exitCode, 0) << what << ": " << r.err;
                // 255 bytes is the usual limit for one name, so a temporary name made by adding to
                // the final one would not fit. The folder may hold the output under its own name
                // and nothing else.
                EXPECT_EQ(namesIn(out()), (std::set<std::string>{name})) << what;
            } else {
                EXPECT_EQ(r.exitCode, 2) << what;
                EXPECT_NE(r.err.find("File name too long"), std::string::npos) << what << ": " << r.err;
                EXPECT_EQ(nonEmptyLines(r.err).size(), 1u) << what;
                EXPECT_LT(r.err.size(), 400u) << what << ": the name is not repeated whole";
                EXPECT_TRUE(fs::is_empty(out())) << what;
            }
            fs::remove_all(out());
            fs::create_directories(out());
        }
        // A folder on the way whose name is too long.
        const std::string path = outFile(std::string(256, 'f') + "/a" + output.extension);
        const ToolRun r = run(output.args(path));
        EXPECT_EQ(r.exitCode, 2) << output.kind << " in a folder of 256 characters";
        EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(out())) << output.kind;
    }
}

TEST_F(ReplayExport, AHugeBadValueIsQuotedOnlyInPartAndClearlyCut)
{
    // Long enough to flood a terminal, yet below the 128 KiB that Linux usually takes for a single
    // argument, so the tool does start and the refusal is its own.
    const std::string huge(120000, '7');
    const std::vector<std::vector<std::string>> commandLines{
        {"--until", huge},
        {"--until", huge + "x"},
        {"--dpi", huge},
        {"--" + huge},
        {"--frame", huge},
        {"--frame", "100=" + outFile(huge + ".png")},
        {"--gif", outFile(huge + ".gif"), "--frame", "100=" + outFile(huge + ".gif")},
    };
    for (const auto& args : commandLines) {
        const ToolRun r = run(args);
        const std::string what = args[0] + " " + args.back().substr(0, 20) + "…";
        EXPECT_EQ(r.exitCode, 2) << what;
        EXPECT_LT(r.err.size(), 400u) << what << ": " << r.err.substr(0, 400);
        // The bytes are the UTF-8 form of the ellipsis, which marks where the value was cut.
        EXPECT_NE(r.err.find("\xE2\x80\xA6"), std::string::npos) << what << ": " << r.err;
        EXPECT_NE(r.err.find("characters)"), std::string::npos) << what << ": " << r.err;
        EXPECT_TRUE(fs::is_empty(out())) << what;
    }
}

// --- Videos -------------------------------------------------------------------------

// Every moment of the aeroplane's descent, 10 ms apart, and its end.
std::vector<long> aeroplaneMoments()
{
    std::vector<long> moments;
    // Both ends are included: 1310 / 10 + 1 = 132 moments.
    for (long t = 32510; t <= 33820; t += 10)
        moments.push_back(t);
    return moments;
}

TEST_F(ReplayExport, VideosHoldEveryMomentOfChangeAndReadBackAsTheFramesOfThoseMoments)
{
    struct Case {
        std::string file;
        double minimumPsnr; // INFINITY: bit for bit
    };
    // Lossy codecs with 4:2:0 colour on flat colours and sharp edges: these
    // moments measure 30.8 to 35.7 dB.
    const std::vector<Case> cases{{"story.mkv", INFINITY}, {"story.webm", 30}, {"story.mp4", 30}};
    const std::vector<long> compared{0, 2570, 22800, 32510, 33500, 33820};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args{"--quiet", "--video", outFile(c.file)};
        // The expected pictures come from the same run as the video, through --frame, so both show
        // the same playing of the story and the PNG files are the lossless reference.
        for (long t : compared)
            args.insert(args.end(), {"--frame", std::to_string(t) + "=" + outFile(c.file + "-" + std::to_string(t) + ".png")});
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        EXPECT_NEAR(duration(outFile(c.file)), 34.0, 0.001);
        const std::vector<long> times = pictureTimes(outFile(c.file));
        ASSERT_FALSE(times.empty());
        EXPECT_EQ(times.front(), 0);
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
        for (long t : aeroplaneMoments())
            EXPECT_TRUE(std::binary_search(times.begin(), times.end(), t)) << "no picture at " << t << " ms";
        // The last change is "Happy End"; its picture is given again as
        // the frame that ends the video, so that seeking there finds it.
        ASSERT_GE(times.size(), 2u);
        EXPECT_EQ(times[times.size() - 2], 33820);
        // The closing frame starts 10 ms before the end at 34000 ms.
        EXPECT_EQ(times.back(), 33990);
        // Here -ss stands before -i, which seeks in the file as a player does. 33.95 s lies
        // between the last change at 33.82 and the closing frame at 33.99; without that frame
        // there might be nothing left to show.
        const std::string seeked = commandOutput("ffmpeg -v error -ss 33.95 -i '" + outFile(c.file)
            + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
        EXPECT_FALSE(seeked.empty()) << "no picture at 33.95 s";

        for (long t : compared) {
            const FrameBuffer expected = readFrame(outFile(c.file + "-" + std::to_string(t) + ".png"));
            const FrameBuffer decoded = pictureAt(outFile(c.file), t, expected.width(), expected.height());
            const double p = psnr(decoded, expected);
            // INFINITY serves as the mark for a lossless format: it selects the comparison pixel
            // by pixel, while the lossy formats have to reach their minimum.
            if (std::isinf(c.minimumPsnr))
                EXPECT_TRUE(decoded == expected) << "picture at " << t << " ms differs";
            else
                EXPECT_GE(p, c.minimumPsnr) << "picture at " << t << " ms";
        }
    }
}

TEST_F(ReplayExport, ClipsLastFromFromToUntilAndBeginWithThePictureAtFrom)
{
    struct Case {
        std::string from, until;
        double seconds;
    };
    // The last case starts between two milliseconds: 3000 − 1234.5 = 1765.5 ms, expected as 1.766
    // s. The tolerance of 1.1 ms takes in the rounding to whole milliseconds, and the 11 ms for
    // the GIF its centiseconds.
    for (const Case& c : std::vector<Case>{{"32500", "33000", 0.5}, {"33000", "34000", 1.0}, {"1234.5", "3000", 1.766}}) {
        SCOPED_TRACE(c.from + ".." + c.until);
        const ToolRun r = run({"--from", c.from, "--until", c.until, "--video", outFile("clip.mkv"), "--gif",
            outFile("clip.gif"), "--frame", c.from + "=" + outFile("first.png")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NEAR(duration(outFile("clip.mkv")), c.seconds, 0.0011);
        const FrameBuffer first = readFrame(outFile("first.png"));
        // Times in a clip count from its own start, so 0 is the picture at --from.
        EXPECT_TRUE(pictureAt(outFile("clip.mkv"), 0, first.width(), first.height()) == first);
        // The GIF's delays add up to the clip's length, to the centisecond.
        const std::string delays = commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + outFile("clip.gif") + "'");
        EXPECT_NEAR(std::atof(delays.c_str()), c.seconds, 0.011);
    }
}

TEST_F(ReplayExport, APipeTakesVideosAndGifs)
{
    // The ending after the dash picks the container, since standard output has no name to tell it
    // by.
    for (const std::string target : {"-", "-.mp4", "-.mkv"}) {
        const ToolRun r = run({"--from", "33000", "--video", target}, outFile("piped"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<long> times = pictureTimes(outFile("piped"));
        EXPECT_FALSE(times.empty()) << target;
        // The last change of the story, at 33820 ms, comes 820 ms into a clip that starts at
        // 33000.
        EXPECT_TRUE(std::binary_search(times.begin(), times.end(), 33820 - 33000)) << target;
    }
    const ToolRun r = run({"--until", "3000", "--gif", "-"}, outFile("piped.gif"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(fileText(outFile("piped.gif")).substr(0, 6), "GIF89a");
}

// --- Enlarged exports, quality and rate ---------------------------------------------

// The canvas after each frame of a GIF, and its frames' delays.
struct GifPictures {
    // canvases[i] is the picture shown for delays[i] centiseconds; both come from one reading of
    // the file.
    std::vector<FrameBuffer> canvases;
    std::vector<int> delays;
};

GifPictures gifPictures(const std::string& path)
{
    GifPictures pictures;
    testing_support::DecodedGif gif;
    testing_support::readGif(path, gif, [&](std::size_t, const FrameBuffer& canvas) { pictures.canvases.push_back(canvas); });
    for (const auto& frame : gif.frames)
        pictures.delays.push_back(frame.delay);
    return pictures;
}

TEST_F(ReplayExport, EveryExportAtAScaleIsTheSameExportEnlargedPixelForPixelAndMomentForMoment)
{
    // The aeroplane's descent and "Happy End": small details, 10 ms steps.
    const std::vector<std::string> clip{"--quiet", "--from", "33400", "--until", "34000"};
    const std::vector<long> moments{33400, 33500, 33820, 34000};
    // One run writes all kinds of output at the given scale, under names that start with the
    // returned tag, such as x2.gif and x2-33400.png. The lambda returns a value, so it uses
    // EXPECT: the ASSERT macros need a function returning void.
    auto exportAt = [&](int scale) {
        const std::string tag = "x" + std::to_string(scale);
        std::vector<std::string> args = clip;
        args.insert(args.end(), {"--scale", std::to_string(scale), "--gif", outFile(tag + ".gif"), "--webp",
                                    outFile(tag + ".webp"), "--video", outFile(tag + ".mkv"), "--frames-every",
                                    "200=" + outFile(tag)});
        for (long t : moments)
            args.insert(args.end(), {"--frame", std::to_string(t) + "=" + outFile(tag + "-" + std::to_string(t) + ".png")});
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return tag;
    };
    const std::string one = exportAt(1);
    const GifPictures gifOne = gifPictures(outFile(one + ".gif"));
    const std::vector<long> timesOne = pictureTimes(outFile(one + ".mkv"));
    ASSERT_FALSE(gifOne.canvases.empty());
    // Gives the canvas after each frame together with the frames' start times, so that pictures
    // and moments can be compared apart.
    const auto webpPictures = [&](const std::string& tag) {
        std::vector<FrameBuffer> canvases;
        testing_support::DecodedWebP webp;
        testing_support::readWebP(outFile(tag + ".webp"), webp,
            [&](std::size_t, const FrameBuffer& canvas) { canvases.push_back(canvas); });
        std::vector<std::int64_t> starts;
        for (const auto& frame : webp.frames)
            starts.push_back(frame.startMs);
        return std::pair{canvases, starts};
    };
    const auto webpOne = webpPictures(one);
    ASSERT_FALSE(webpOne.first.empty());
    for (int scale : {2, 3}) {
        SCOPED_TRACE("--scale " + std::to_string(scale));
        const std::string tag = exportAt(scale);
        for (long t : moments) {
            const std::string name = "-" + std::to_string(t) + ".png";
            EXPECT_TRUE(testing_support::sameFrame(readFrame(outFile(tag + name)), enlargedPixelByPixel(readFrame(outFile(one + name)), scale),
                "scaled-frame-" + tag + name));
        }
        // The loop goes by the names of the unscaled sequence, for 33400, 33600, 33800 and 34000
        // ms. The comparison of the two sets after it catches a file too many at the larger scale.
        for (const std::string& name : namesIn(outFile(one)))
            EXPECT_TRUE(readFrame(outFile(tag + "/" + name)) == enlargedPixelByPixel(readFrame(outFile(one + "/" + name)), scale)) << name;
        EXPECT_EQ(namesIn(outFile(tag)), namesIn(outFile(one)));

        const GifPictures gif = gifPictures(outFile(tag + ".gif"));
        // Enlarging must not change the timing or the number of frames; the count is asserted
        // because the loop below uses one index for both lists.
        EXPECT_EQ(gif.delays, gifOne.delays);
        ASSERT_EQ(gif.canvases.size(), gifOne.canvases.size());
        for (std::size_t i = 0; i < gif.canvases.size(); ++i)
            EXPECT_TRUE(gif.canvases[i] == enlargedPixelByPixel(gifOne.canvases[i], scale)) << "GIF frame " << i;

        const auto webp = webpPictures(tag);
        EXPECT_EQ(webp.second, webpOne.second);
        ASSERT_EQ(webp.first.size(), webpOne.first.size());
        for (std::size_t i = 0; i < webp.first.size(); ++i)
            EXPECT_TRUE(webp.first[i] == enlargedPixelByPixel(webpOne.first[i], scale)) << "WebP frame " << i;

        // The video: the same moments, each picture enlarged, bit for bit.
        const std::vector<long> times = pictureTimes(outFile(tag + ".mkv"));
        EXPECT_EQ(times, timesOne);
        // These are 33400, 33500 and 33820 ms of the story. 34000 is left out, because no picture
        // of the video starts at its very end.
        for (long t : {0L, 100L, 420L}) {
            const FrameBuffer expected = enlargedPixelByPixel(readFrame(outFile(one + "-" + std::to_string(33400 + t) + ".png")), scale);
            EXPECT_TRUE(pictureAt(outFile(tag + ".mkv"), t, expected.width(), expected.height()) == expected)
                << "video picture at " << 33400 + t << " ms";
        }
    }
}

TEST_F(ReplayExport, LossyVideosAtAnEvenScaleKeepEveryPixelsColourAndNeedNoPadding)
{
    // Moments of change, so that the picture shown there starts there; the
    // end is the last picture, 10 ms before it. At scale 2 each colour
    // sample covers one pixel of the story; these measure 41 to 54 dB.
    const std::vector<long> compared{2570, 10000, 22900, 29700, 32600, 33000, 33500, 34000};
    for (const std::string file : {"story.webm", "story.mp4"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> args{"--quiet", "--scale", "2", "--video", outFile(file)};
        for (long t : compared)
            args.insert(args.end(), {"--frame", std::to_string(t) + "=" + outFile(file + "-" + std::to_string(t) + ".png")});
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string size = commandOutput("ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 '"
            + outFile(file) + "'");
        // The story is 536 × 403 at scale 1. The odd height would need padding for 4:2:0 colour;
        // doubled, both sides are even and the encoded size is exactly the picture's.
        EXPECT_EQ(size, "1072,806\n");
        EXPECT_NEAR(duration(outFile(file)), 34.0, 0.001);
        for (long t : compared) {
            const FrameBuffer expected = readFrame(outFile(file + "-" + std::to_string(t) + ".png"));
            // At 34000 ms the video is over, so the closing frame at 33990 is compared with the
            // story's last picture.
            const long shown = std::min(t, 33990L);
            // 40 dB where the unscaled videos are held to 30: with one colour sample for each
            // story pixel, edges keep their colours.
            EXPECT_GE(psnr(pictureAt(outFile(file), shown, expected.width(), expected.height()), expected), 40)
                << "picture at " << t << " ms";
        }
    }
}

TEST_F(ReplayExport, AtAConstantFrameRateEachFrameIsThePictureOfItsMoment)
{
    // 25 frames a second from 32 500 to 34 000 ms: 38 frames, 40 ms apart,
    // frame k the picture at 32 500 + 40 k ms, whatever changed between.
    const std::vector<long> frames{0, 1, 8, 13, 33, 37};
    std::vector<std::string> args{"--quiet", "--from", "32500", "--until", "34000", "--fps", "25", "--video",
        outFile("clip.mkv"), "--gif", outFile("clip.gif"), "--frame", "34000=" + outFile("end.png")};
    for (long k : frames)
        args.insert(args.end(), {"--frame", std::to_string(32500 + 40 * k) + "=" + outFile(std::to_string(k) + ".png")});
    const ToolRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<long> expectedTimes;
    // 1500 ms / 40 ms = 37.5, so frame 37 starts at 1480 ms and is the last one. It is shown for
    // its full 40 ms, and the video lasts 38 · 40 = 1520 ms, 20 more than the clip asked for.
    for (long k = 0; k < 38; ++k)
        expectedTimes.push_back(40 * k);
    EXPECT_EQ(pictureTimes(outFile("clip.mkv")), expectedTimes);
    EXPECT_NEAR(duration(outFile("clip.mkv")), 1.52, 0.001);
    EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 '"
                  + outFile("clip.mkv") + "'"),
        "25/1\n");
    for (long k : frames) {
        const FrameBuffer expected = readFrame(outFile(std::to_string(k) + ".png"));
        EXPECT_TRUE(pictureAt(outFile("clip.mkv"), 40 * k, expected.width(), expected.height()) == expected) << "frame " << k;
    }
    // The GIF beside it keeps the story's own moments.
    const ToolRun gifAlone = run({"--quiet", "--from", "32500", "--until", "34000", "--gif", outFile("alone.gif")});
    ASSERT_EQ(gifAlone.exitCode, 0) << gifAlone.err;
    EXPECT_EQ(fileText(outFile("clip.gif")), fileText(outFile("alone.gif")));
}

TEST_F(ReplayExport, TheQualityIsTheEncodersAndABetterOneMakesALargerFile)
{
    for (const std::string file : {"clip.webm", "clip.mp4"}) {
        // bytes[0] is the file at quality 40, bytes[1] the one at 10: on this scale the lower
        // number is the better quality.
        std::uintmax_t bytes[2] = {};
        for (int better = 0; better < 2; ++better) {
            const std::string path = outFile(std::to_string(better) + file);
            const ToolRun r = run({"--quiet", "--from", "32500", "--until", "34000", "--quality", better ? "10" : "40",
                "--video", path});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            bytes[better] = fs::file_size(path);
        }
        // The better file has to be more than one and a half times as large, so an option that is
        // accepted but ignored fails here.
        EXPECT_GT(bytes[1], bytes[0] * 3 / 2) << file;
    }
}

// --- Frame sequences ---------------------------------------------------------------

TEST_F(ReplayExport, AFrameSequenceHasOneFileForEveryStepFromFromToUntil)
{
    const ToolRun r = run({"--from", "2500", "--until", "3400", "--frames-every", "100=" + outFile("seq"), "--frame",
        "2700=" + outFile("2700.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> expected;
    for (int t = 2500; t <= 3400; t += 100)
        expected.insert(std::to_string(t) + ".png");
    EXPECT_EQ(namesIn(outFile("seq")), expected);
    EXPECT_TRUE(readFrame(outFile("seq/2700.png")) == readFrame(outFile("2700.png")));

    // Moments as the trace writes them, and the last one at or before --until.
    const ToolRun fractional = run({"--until", "40", "--frames-every", "15.625=" + outFile("fine")});
    ASSERT_EQ(fractional.exitCode, 0) << fractional.err;
    // The next step, 46.875 ms, lies past 40. Whole parts are padded to the same number of digits,
    // two here, so moment 0 becomes 00.
    EXPECT_EQ(namesIn(outFile("fine")), (std::set<std::string>{"00.png", "15.625.png", "31.25.png"}));
}

TEST_F(ReplayExport, SequenceNamesSortAsTheirMomentsDo)
{
    struct Case {
        std::vector<std::string> args;
        std::size_t files;
    };
    // The counts are whole steps plus one: 34000 / 2500 = 13.6 gives 13 + 1 files, and 1000 /
    // 15.625 = 64 gives 65. The third case crosses from three digits to four, where names without
    // padding would sort 1000 before 990.
    const std::vector<Case> cases{
        {{"--frames-every", "2500"}, 14},
        {{"--until", "1000", "--frames-every", "15.625"}, 65},
        {{"--from", "990", "--until", "1010", "--frames-every", "5"}, 5},
        {{"--until", "12000", "--frames-every", "999.5"}, 13},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.back() += "=" + outFile("seq");
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::set<std::string> names = namesIn(outFile("seq"));
        EXPECT_EQ(names.size(), c.files) << c.args.back();
        // By name (a set sorts as `ls` and `*.png` do) the moments rise.
        double previous = -1;
        for (const std::string& name : names) {
            // The last four characters, cut off here, are .png. The previous moment starts at −1
            // so that moment 0 passes.
            const double moment = std::stod(name.substr(0, name.size() - 4));
            EXPECT_GT(moment, previous) << name;
            previous = moment;
        }
        fs::remove_all(outFile("seq"));
    }
}

TEST_F(ReplayExport, ASequenceReplacesThePreviousOneAsAWhole)
{
    // A later sequence into the same folder, with fewer or other moments:
    // only its own frames are left, whatever the earlier names were.
    struct Case {
        std::vector<std::string> before; // files there already (an earlier sequence)
        std::vector<std::string> args;
        std::set<std::string> after;
    };
    // Older names need not follow the padding of the new sequence: 0.png and 15.625.png count as
    // frames as well and have to go.
    const std::vector<Case> cases{
        {{}, {"--until", "1000", "--frames-every", "500"}, {"0000.png", "0500.png", "1000.png"}},
        {{"0.png", "500.png", "1000.png", "1500.png", "15.625.png"}, {"--until", "1000", "--frames-every", "500"},
            {"0000.png", "0500.png", "1000.png"}},
        {{"0000.png", "0500.png", "1000.png"}, {"--until", "600", "--frames-every", "300"}, {"000.png", "300.png", "600.png"}},
    };
    for (const Case& c : cases) {
        fs::create_directories(outFile("seq"));
        for (const std::string& name : c.before)
            std::ofstream(outFile("seq/" + name)) << "an older frame";
        std::vector<std::string> args = c.args;
        args.back() += "=" + outFile("seq");
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(namesIn(outFile("seq")), c.after) << c.args.back();
        // 1000.png occurs before and after in the second case, so the names alone do not show that
        // it was replaced; the content does.
        for (const std::string& name : c.after)
            EXPECT_NE(fileText(outFile("seq/" + name)), "an older frame") << name;
        fs::remove_all(outFile("seq"));
    }
}

TEST_F(ReplayExport, AFolderThatHoldsOtherFilesIsRefusedAndLeftAsItWas)
{
    struct Case {
        std::string other; // besides frames of an earlier sequence
        bool folder;
    };
    // Several of these come close to a frame or are easily missed: a PNG file whose name is no
    // moment, a frame's name with more after it, a hidden file, a folder named like a frame.
    const std::vector<Case> cases{
        {"notes.txt", false},
        {"cover.png", false},
        {".hidden", false},
        {"1000.png.bak", false},
        {"2500.png", true}, // a folder with a frame's name
        {"sub", true},
    };
    for (const Case& c : cases) {
        fs::create_directories(outFile("seq"));
        std::ofstream(outFile("seq/0500.png")) << "an older frame";
        if (c.folder)
            fs::create_directories(outFile("seq/" + c.other));
        else
            std::ofstream(outFile("seq/" + c.other)) << "kept";
        const std::set<std::string> before = namesIn(outFile("seq"));
        const ToolRun r = run({"--until", "1000", "--frames-every", "500=" + outFile("seq")});
        EXPECT_EQ(r.exitCode, 2) << c.other;
        // The older frame 0500.png is in the folder too, so the message has to pick out the entry
        // that is in the way.
        EXPECT_NE(r.err.find("holds " + c.other + ", which is not a frame"), std::string::npos) << r.err;
        EXPECT_EQ(namesIn(outFile("seq")), before) << c.other;
        // The old sequence has to survive as well, so the folder must be checked before anything
        // in it is removed.
        EXPECT_EQ(fileText(outFile("seq/0500.png")), "an older frame") << c.other;
        fs::remove_all(outFile("seq"));
    }
}

// --- No partial files -------------------------------------------------------------------

// The folder holds what it held before: `old.gif` as it was, nothing new.
void expectUntouched(const fs::path& dir, const std::string& what)
{
    // The whole set of names is compared, so temporary files left behind fail the check just like
    // finished outputs.
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"old.gif"})) << what;
    EXPECT_EQ(fileText(dir / "old.gif"), "an older file") << what;
}

TEST_F(ReplayExport, AFailedWriteEndsTheRunWithItsReasonAndLeavesNothing)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Written once for all cases: the first names old.gif as an output and must not replace it,
    // since the run fails.
    std::ofstream(outFile("old.gif")) << "an older file";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        // The trace fails at the end of the story: every export is under way.
        {{"--trace", "--gif", outFile("old.gif"), "--video", outFile("new.mkv"), "--frames-every",
             "1000=" + outFile("seq"), "--frame", "100=" + outFile("a.png")},
            "cannot write the trace: No space left on device"},
        {{"--until", "3000", "--gif", "-", "--frame", "100=" + outFile("a.png")},
            "cannot write standard output: No space left on device"},
        {{"--until", "3000", "--video", "-.mkv", "--frames-every", "500=" + outFile("seq")},
            "cannot write standard output: cannot write the video: No space left on device"},
        {{"--frame", "100=-"}, "cannot write standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        // Standard output is /dev/full, where writes fail with ENOSPC. Exit code 1 tells this from
        // a refused command line, which gives 2.
        const ToolRun r = run(c.args, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        expectUntouched(out(), c.message);
    }
}

TEST_F(ReplayExport, AReaderThatGoesAwayEndsTheRunQuietlyBySigpipeAndLeavesNothing)
{
    std::ofstream(outFile("old.gif")) << "an older file";
    struct Case {
        std::vector<std::string> args;
        std::size_t readFirst; // bytes the reader takes before it goes
    };
    const std::vector<Case> cases{
        {{"--trace"}, 0},
        {{"--trace"}, 40}, // `| head -1`
        {{"--trace", "--gif", outFile("old.gif"), "--frames-every", "1000=" + outFile("seq"), "--frame",
             "100=" + outFile("a.png")},
            100},
        {{"--until", "3000", "--gif", "-", "--frame", "100=" + outFile("a.png")}, 0},
        {{"--until", "3000", "--video", "-", "--frames-every", "500=" + outFile("seq")}, 10},
        {{"--frame", "100=-"}, 0},
    };
    for (const Case& c : cases) {
        const std::string what = c.args[0] + " " + c.args.back() + ", reader takes " + std::to_string(c.readFirst);
        int fds[2];
        // Close-on-exec keeps the read end out of the tool. If the child held a copy, the pipe
        // would still have a reader after the test closes its own, and no SIGPIPE would come.
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        // The whole trace (39 KB) fits a pipe's usual 64 KB: a slow reader
        // would let the tool finish before it goes. A page-sized pipe makes
        // the tool wait for it.
        ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
        // start() returns while the tool runs. The test's own write end is closed right after, so
        // that a read gives 0 if the tool ends early instead of waiting forever.
        const pid_t pid = start(c.args, {}, fds[1]);
        ::close(fds[1]);
        std::string taken(c.readFirst, '\0');
        // A read may give fewer bytes than asked for, so the loop goes on until it has them all; 0
        // or −1 fails the test. With readFirst = 0 the reader leaves without reading.
        for (std::size_t got = 0; got < c.readFirst;) {
            const ssize_t n = ::read(fds[0], taken.data() + got, c.readFirst - got);
            ASSERT_GT(n, 0) << what;
            got += static_cast<std::size_t>(n);
        }
        ::close(fds[0]);
        const ToolRun r = finish(pid);
        // A negative exit code stands for death by that signal. The tool has to die of SIGPIPE and
        // not report an error of its own.
        EXPECT_EQ(r.exitCode, -SIGPIPE) << what << ": " << r.err;
        EXPECT_EQ(r.err, "") << what;
        expectUntouched(out(), what);
    }
}

TEST_F(ReplayExport, ASignalEndsTheRunAsItWouldAndLeavesNothing)
{
    std::ofstream(outFile("old.gif")) << "an older file";
    // Stopped at different points of a long export.
    struct Case {
        int signal;
        int afterMs;
    };
    for (const Case& c : std::vector<Case>{{SIGINT, 300}, {SIGTERM, 900}, {SIGINT, 1700}, {SIGHUP, 600}}) {
        const std::string what = std::string(strsignal(c.signal)) + " after " + std::to_string(c.afterMs) + " ms";
        // old.gif is one of the outputs, so the check also shows that an existing file is not
        // touched while its replacement is being made.
        const pid_t pid = start({"--quiet", "--gif", outFile("old.gif"), "--video", outFile("new.webm"),
            "--frames-every", "500=" + outFile("seq"), "--frame", "100=" + outFile("a.png")});
        // The export has to run longer than the longest wait, 1700 ms: a tool that is done by then
        // would exit with 0 and the case would fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
        ::kill(pid, c.signal);
        const ToolRun r = finish(pid);
        EXPECT_EQ(r.exitCode, -c.signal) << what << ": " << r.err;
        expectUntouched(out(), what);
    }
}

// --- Progress -------------------------------------------------------------------------

TEST_F(ReplayExport, ProgressShowsOnATerminalOnlyAndNotWhenQuiet)
{
    if (commandOutput("command -v script").empty())
        GTEST_SKIP() << "no script(1) to give the tool a terminal";
    // script(1) runs the tool on a pseudo-terminal and copies what it shows.
    const std::string video = outFile("story.webm");
    // The typescript file is thrown away to /dev/null; what the test reads is script's own output,
    // with stdout and stderr of the tool together as a terminal shows them.
    const std::string shown = commandOutput("script -qec \"" + tool + " --video " + video + "\" /dev/null");
    EXPECT_NE(shown.find(" s of 34.000 s, "), std::string::npos) << shown;
    EXPECT_NE(shown.find("%, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" elapsed, about "), std::string::npos) << shown;
    // The progress line is cleared, and one line says what was written.
    const std::string last = shown.substr(shown.rfind('\r', shown.size() - 3) + 1);
    EXPECT_NE(last.find("wrote " + video + " ("), std::string::npos) << last;
    EXPECT_NE(last.find(" kB, 34.000 s, "), std::string::npos) << last;
    const std::string quiet = commandOutput("script -qec \"" + tool + " --quiet --video " + video + "\" /dev/null");
    EXPECT_EQ(quiet, "");
    // Not a terminal: silent.
    const ToolRun r = run({"--video", video});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
}

} // namespace

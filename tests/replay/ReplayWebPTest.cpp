// prechod-replay --webp and --loop run as a user runs them: the WebP read
// back through libwebp holds the GIF's frames at the GIF's moments and the
// story's own pictures, loops as asked, and leaves nothing after a refusal,
// a failed write or a signal.
#include "Commands.h"
#include "ReplayToolRuns.h"
#include "Frames.h"
#include "Story.h"

#include "GifFiles.h"
#include "WebPFiles.h"
#include "tools/replay/WebPRecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Runs the built tool with --webp and --loop, decodes what it wrote and holds it against the GIF
// of the same run or against a Story advanced in this process. Both readers hand over one canvas
// at a time, so a long animation is compared by fingerprint or on the spot and never kept whole.
// Other tests provoke refusals, failed writes and signals, and then look at the exit code, the
// message and the output folder. After a refusal that folder must be empty; after a failure or a
// signal it may hold only the older file that the test put there first.
extern char** environ;

namespace fs = std::filesystem;
using scene::FrameBuffer;
using testing_support::commandOutput;
using testing_support::DecodedGif;
using testing_support::DecodedWebP;
using testing_support::fileText;
using testing_support::ms;
using testing_support::nonEmptyLines;
using testing_support::sameFrame;
using testing_support::Story;

namespace {

const std::string& tool = testing_support::replayTool;
using testing_support::namesIn;
using testing_support::ToolRun;

// A picture's fingerprint, to compare long animations without keeping them.
std::size_t fingerprint(const FrameBuffer& frame)
{
    const auto& pixels = frame.pixels();
    // The hash covers the raw bytes of the pixels. The width is mixed in because the same pixels
    // in rows of another length are a different picture. Equal fingerprints make equal pictures
    // very likely but do not prove it, and std::hash values are fit for comparison only within one
    // run of the program.
    return std::hash<std::string_view>{}(std::string_view(
               reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(scene::Pixel)))
        ^ (std::size_t(frame.width()) << 20);
}

class ReplayWebP : public testing_support::ReplayToolTest {
protected:
    ReplayWebP()
        : ReplayToolTest("replay-webp-tests")
    {
    }
};

// --- The pictures and their moments ---------------------------------------------

TEST_F(ReplayWebP, TheWholeStoryHasTheGifsFramesAtTheGifsMomentsAndIsSmaller)
{
    // One run writes both files, so the two recordings come from the same playback and any
    // difference between them is due to the format.
    const ToolRun r = run({"--until", "37000", "--webp", outFile("story.webp"), "--gif", outFile("story.gif")});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Both formats are brought to milliseconds from the start of the animation, so that the
    // entries can be compared field by field.
    struct Seen {
        std::size_t picture;
        long startMs, durationMs;
    };
    std::vector<Seen> gifFrames;
    DecodedGif gif;
    long elapsed = 0;
    testing_support::readGif(outFile("story.gif"), gif, [&](std::size_t, const FrameBuffer& canvas) {
        // A GIF stores only delays, in hundredths of a second, so a frame's start has to be summed
        // up here. The WebP reader reports the start itself.
        const long delay = gif.frames.back().delay * 10L;
        gifFrames.push_back({fingerprint(canvas), elapsed, delay});
        elapsed += delay;
    });
    DecodedWebP webp;
    std::vector<Seen> webpFrames;
    testing_support::readWebP(outFile("story.webp"), webp, [&](std::size_t, const FrameBuffer& canvas) {
        webpFrames.push_back({fingerprint(canvas), long(webp.frames.back().startMs), long(webp.frames.back().durationMs)});
    });
    EXPECT_TRUE(webp.lossless);
    EXPECT_EQ(webp.loopCount, 0) << "for ever";
    // The last picture is compared in full; the others are compared by fingerprint below.
    EXPECT_TRUE(sameFrame(webp.last, gif.last, "replay-webp-story-last"));
    // Must stop the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(webpFrames.size(), gifFrames.size());
    for (std::size_t i = 0; i < webpFrames.size(); ++i) {
        EXPECT_EQ(webpFrames[i].picture, gifFrames[i].picture) << "frame " << i;
        EXPECT_EQ(webpFrames[i].startMs, gifFrames[i].startMs) << "frame " << i;
        EXPECT_EQ(webpFrames[i].durationMs, gifFrames[i].durationMs) << "frame " << i;
    }
    // No time may be lost to rounding: the last frame ends exactly at --until, which is a whole
    // number of centiseconds and so can be met by both formats.
    EXPECT_EQ(webpFrames.back().startMs + webpFrames.back().durationMs, 37000);
    EXPECT_LT(fs::file_size(outFile("story.webp")), fs::file_size(outFile("story.gif")));
}

TEST_F(ReplayWebP, EveryFrameIsTheStorysPictureUntilTheNextOneStarts)
{
    struct Case {
        std::vector<std::string> args;
        app::Duration granularity;
        // On the story's clock, in milliseconds, and equal to --from and --until in args. The
        // times in the file count from `from` instead.
        double from, until;
    };
    const std::vector<Case> cases{
        {{"--from", "30000", "--until", "31000"}, 0, 30000, 31000},
        {{"--from", "32500", "--until", "33000"}, 0, 32500, 33000}, // the aeroplane's 10 ms steps
        {{"--granularity", "15.625", "--from", "2000", "--until", "3000"}, 15'625'000, 2000, 3000},
        {{"--from", "1234.5", "--until", "2575"}, 0, 1234.5, 2575},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--webp", outFile("clip.webp")});
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        Story story(c.granularity);
        DecodedWebP webp;
        testing_support::readWebP(outFile("clip.webp"), webp);
        // The first reading is for this count, by which the callback of the second recognises the
        // last frame.
        const std::size_t count = webp.frames.size();
        std::vector<std::int64_t> ends;
        std::size_t mismatches = 0;
        testing_support::readWebP(outFile("clip.webp"), webp, [&](std::size_t index, const FrameBuffer& canvas) {
            const DecodedWebP::Frame& f = webp.frames.back();
            EXPECT_GE(f.durationMs, replay::WebPRecorder::minimumDuration) << "frame " << index << " would play as 100 ms";
            // Counted from the start of the clip. With --from 1234.5, an end at 1000 ms is 2234.5
            // ms on the story's clock, and the run below stops half a millisecond and one
            // nanosecond before it, at 2233.999999.
            ends.push_back(f.startMs + f.durationMs);
            if (index + 1 == count)
                return; // the end, checked below: a moment at the end itself joins the last frame
            // The next frame starts at a moment that rounds to this one's
            // end: everything before that is drawn.
            story.loop.run(ms(c.from) + ms(f.startMs + f.durationMs) - ms(0.5) - 1);
            // As soon as one picture differs the others are only counted, so that a single fault
            // gives one detailed report and a total.
            if (canvas != story.frame && mismatches++ == 0) {
                EXPECT_TRUE(sameFrame(canvas, story.frame, "replay-webp-frame-" + std::to_string(index)));
            }
        });
        EXPECT_EQ(mismatches, 0u);
        // back() on an empty list is undefined, so a file without frames has to end the test here.
        ASSERT_FALSE(ends.empty());
        // The length is rounded to whole milliseconds with halves going up: from 1234.5 to 2575 is
        // 1340.5 ms, and the last frame has to end at 1341.
        EXPECT_EQ(ends.back(), std::llround(c.until - c.from));
        story.runUntil(c.until);
        EXPECT_TRUE(sameFrame(webp.last, story.frame, "replay-webp-end"));
    }
}

// --- How many times it plays ---------------------------------------------------------

TEST_F(ReplayWebP, LoopAsksForThatManyPlaysOfTheGifAndTheWebP)
{
    struct Case {
        std::vector<std::string> loop;
        int webpLoopCount; // plays, 0 for ever
        int gifLoopCount;  // repeats after the first play, 0 for ever; -1 no block: one play
    };
    // The WebP holds the number of plays, the GIF the repeats after the first one: --loop 300
    // gives 300 and 299. One play would make the GIF's count 0, which means for ever, so the block
    // is left out instead. 65535 is the largest value that a 16-bit count can hold.
    const std::vector<Case> cases{
        {{}, 0, 0},
        {{"--loop", "0"}, 0, 0},
        {{"--loop", "1"}, 1, -1},
        {{"--loop=2"}, 2, 1},
        {{"--loop", "300"}, 300, 299},
        {{"--loop", "65535"}, 65535, 65534},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--from", "33000", "--until", "33500", "--webp", outFile("a.webp"), "--gif", outFile("a.gif")};
        args.insert(args.end(), c.loop.begin(), c.loop.end());
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        DecodedWebP webp;
        testing_support::readWebP(outFile("a.webp"), webp);
        // Checked in the single-play case too: one play still has to give an animation and not a
        // still picture.
        EXPECT_TRUE(webp.animated);
        EXPECT_EQ(webp.loopCount, c.webpLoopCount) << ::testing::PrintToString(c.loop);
        DecodedGif gif;
        testing_support::readGif(outFile("a.gif"), gif);
        EXPECT_EQ(gif.loopCount, c.gifLoopCount) << ::testing::PrintToString(c.loop);
    }
    // The GIF alone takes it too.
    const ToolRun r = run({"--until", "1000", "--loop", "3", "--gif", outFile("b.gif")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    DecodedGif gif;
    testing_support::readGif(outFile("b.gif"), gif);
    // Three plays are the first one and two repeats.
    EXPECT_EQ(gif.loopCount, 2);
}

// --- Refusals and failures -------------------------------------------------------------

TEST_F(ReplayWebP, BadCommandLinesAreRefusedBeforePlayingAndLeaveNoFile)
{
    struct Case {
        std::vector<std::string> args;
        // A part of the expected line that is enough to tell the reason. The whole line may say
        // more.
        std::string message;
    };
    const std::string webp = outFile("a.webp");
    // Many of these arguments would be accepted alone and are refused for what stands beside them:
    // two options with the same file, two outputs on standard output, or --loop with nothing to
    // repeat. 3000000000 ms lies above 2147483647, the largest signed 32-bit number. A.WEBP shows
    // that the ending is recognised in capitals too.
    const std::vector<Case> cases{
        {{"--loop", "2"}, "--loop: repeats --gif or --webp, and neither was given"},
        {{"--loop", "2", "--video", outFile("a.mkv")}, "--loop: repeats --gif or --webp"},
        {{"--loop", "-1", "--webp", webp}, "--loop: not a number of plays from 1 to 65535, or 0 for ever: '-1'"},
        {{"--loop", "65536", "--gif", outFile("a.gif")}, "or 0 for ever: '65536'"},
        {{"--loop", "twice", "--webp", webp}, "'twice'"},
        {{"--loop", "1", "--loop", "2", "--webp", webp}, "--loop: given twice"},
        {{"--webp", ""}, "--webp: no file name"},
        {{"--webp", webp, "--webp", outFile("b.webp")}, "--webp: given twice"},
        {{"--gif", webp, "--webp", webp}, "a.webp' is written by --gif already"},
        {{"--trace", "--webp", "-"}, "--trace and --webp both write to standard output"},
        {{"--video", outFile("a.webp")}, "--video: an animated WebP is written by --webp FILE.webp"},
        {{"--video", outFile("A.WEBP")}, "written by --webp"},
        {{"--from", "2000"}, "--from: starts --gif, --webp, --video or --frames-every, and none was given"},
        {{"--until", "3000000000", "--webp", webp}, "--webp: a WebP lasts at most 2147483647 ms"},
        {{"--webp", outFile("no/a.webp")}, "cannot write " + outFile("no/a.webp")},
        {{"--realtime", "--webp", webp}, "--realtime takes only --trace and --until"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // One line for each refusal, even where the arguments could be faulted on more than one
        // ground.
        EXPECT_EQ(nonEmptyLines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(fs::is_empty(out())) << c.message;
    }
}

TEST_F(ReplayWebP, AFailedWriteEndsTheRunWithItsReasonAndLeavesNothing)
{
    // /dev/full can be opened like a file, but writing to it fails with "No space left on device".
    // Not every system has it.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // It is the WebP's target in the second case and a bystander in the first. In both it has to
    // survive a run that fails.
    std::ofstream(outFile("old.webp")) << "an older file";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--until", "3000", "--webp", "-", "--frame", "100=" + outFile("a.png")},
            "cannot write standard output: No space left on device"},
        // The trace fails at the end: the WebP is written, not yet in place.
        {{"--trace", "--until", "3000", "--webp", outFile("old.webp")}, "cannot write the trace"},
    };
    for (const Case& c : cases) {
        // The second argument is where the tool's standard output goes. In the first case the WebP
        // itself meets the full device, in the second the trace.
        const ToolRun r = run(c.args, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(namesIn(out()), (std::set<std::string>{"old.webp"})) << c.message;
        // The name alone would not show that the file had been truncated or replaced, so its
        // contents are compared as well.
        EXPECT_EQ(fileText(outFile("old.webp")), "an older file") << c.message;
    }
}

TEST_F(ReplayWebP, ASignalEndsTheRunAndLeavesNothing)
{
    std::ofstream(outFile("old.webp")) << "an older file";
    struct Case {
        int signal;
        int afterMs;
    };
    // The delays differ so that the signals reach the run at different points of its work.
    for (const Case& c : std::vector<Case>{{SIGINT, 200}, {SIGINT, 700}, {SIGTERM, 1200}}) {
        const std::string what = std::string(strsignal(c.signal)) + " after " + std::to_string(c.afterMs) + " ms";
        // Enlarged, so that the run is surely still going when the signal
        // comes: the whole story at its own size takes about a second.
        const pid_t pid = start(
            {"--quiet", "--webp", outFile("old.webp"), "--scale", "3", "--frame", "100=" + outFile("a.png")});
        // Counted from the start of the process, without waiting for a sign from the tool, so what
        // it has done by then depends on the machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
        ::kill(pid, c.signal);
        const ToolRun r = finish(pid);
        // A negative exit code stands for an end by that signal, so SIGINT, number 2, gives -2. A
        // tool that caught the signal and then exited normally, with whatever code, would fail
        // here.
        EXPECT_EQ(r.exitCode, -c.signal) << what << ": " << r.err;
        EXPECT_EQ(namesIn(out()), (std::set<std::string>{"old.webp"})) << what;
        EXPECT_EQ(fileText(outFile("old.webp")), "an older file") << what;
    }
}

TEST_F(ReplayWebP, ATerminalSeesProgressAndWhatWasWritten)
{
    // `command -v` prints where it found the program and prints nothing when there is none, so
    // empty output means that the test cannot run.
    if (commandOutput("command -v script").empty())
        GTEST_SKIP() << "no script(1) to give the tool a terminal";
    const std::string webp = outFile("story.webp");
    // Enlarged, so that the run outlasts the second before the progress
    // line first shows.
    const std::string shown = commandOutput("script -qec \"" + tool + " --scale 2 --webp " + webp + "\" /dev/null");
    EXPECT_NE(shown.find(" s of 34.000 s, "), std::string::npos) << shown;
    // The progress line is redrawn after a carriage return, and the terminal ends the last line
    // with "\r\n". Starting the search three characters from the end steps over that final return
    // and finds the one before the last text shown. If there is none, npos + 1 is 0 and the whole
    // output is taken.
    const std::string last = shown.substr(shown.rfind('\r', shown.size() - 3) + 1);
    EXPECT_NE(last.find("wrote " + webp + " ("), std::string::npos) << last;
    EXPECT_NE(last.find(" kB, 34.000 s, "), std::string::npos) << last;
}

} // namespace

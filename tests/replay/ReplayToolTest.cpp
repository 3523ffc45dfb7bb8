// prechod-replay run as a user runs it: its trace, frames and GIF are those
// of the same story played in-process on the same clock.
#include "Commands.h"
#include "Frames.h"
#include "Story.h"

#include "app/Trace.h"
#include "GifFiles.h"
#include "ImageFiles.h"
#include "tools/replay/GifRecorder.h"
#include "tools/replay/HeadlessReplay.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Each test starts the built prechod-replay as a child process and judges it by its exit code, its
// captured streams and the files it wrote. The fixture empties a folder of the test's own before
// the test body, and run and outFile work below that folder. What is expected comes from golden
// traces and pictures, from a longer run of the tool itself, or from a Story advanced in this
// process while the tool's GIF is decoded frame by frame. The captured streams lie beside the
// output folder, not in it, so that a test can demand an empty folder after a refused run.
extern char** environ;

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using scene::FrameBuffer;
using testing_support::ms;
using testing_support::sameFrame;
using testing_support::Story;

namespace {

// exitCode keeps -1 when the tool could not be started, and is also -1 when it did not exit by
// itself, so that neither case can pass for an exit code of 0, 1 or 2.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A final newline adds no entry: "a\nb\n" and "a\nb" both give two lines, and empty text gives
// none. Blank lines in between are kept, so an unwanted one still shows in a comparison.
Lines splitLines(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Committed outputs of the tool, made before the code they check changed
// and compared byte for byte: tests/golden/.
std::string goldenPath(const std::string& name)
{
    return std::string(PRECHOD_SOURCE_DIR) + "/tests/golden/" + name;
}

Lines goldenTrace(const std::string& name)
{
    // A file that cannot be opened is reported here and then reads as no lines. ASSERT_TRUE would
    // not compile here, because it returns without a value and this function has one to return.
    std::ifstream in(goldenPath(name));
    EXPECT_TRUE(in) << "no golden file " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return splitLines(text.str());
}

// The lines of a trace whose moment lies at or before `until` ms.
Lines upTo(const Lines& trace, double until)
{
    Lines lines;
    // The moment is the text before the first space, so "2570 Timer2 Image1.Left=92" is compared
    // as 2570. The bound is inclusive, and lines that share a moment are kept or dropped together.
    // A line that does not start with a number makes std::stod throw.
    for (const std::string& line : trace)
        if (std::stod(line.substr(0, line.find(' '))) <= until)
            lines.push_back(line);
    return lines;
}

class ReplayTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // The names of parameterised tests contain slashes, which would otherwise split the name
        // into nested folders.
        std::replace(name.begin(), name.end(), '/', '-');
        m_dir = fs::path(PRECHOD_BINARY_DIR) / "replay-tests" / name;
        // Files from an earlier run of the same test would spoil the checks for an empty folder.
        // Creating out() afterwards also creates m_dir, its parent, where run puts the captured
        // streams.
        fs::remove_all(m_dir);
        fs::create_directories(out());
    }

    // Where the tool's output files go; nothing else is put there.
    fs::path out() const { return m_dir / "out"; }
    std::string outFile(const std::string& name) const { return (out() / name).string(); }

    // Runs the tool with `args`, in this process's environment plus `env`.
    ToolRun run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const
    {
        const std::string tool = PRECHOD_BINARY_DIR "/prechod-replay";
        const fs::path stdoutPath = m_dir / "stdout.txt";
        const fs::path stderrPath = m_dir / "stderr.txt";
        // The list borrows its pointers from tool and args, which both outlive the posix_spawn
        // call. The casts are there because posix_spawn takes pointers to non-const char, and the
        // null pointer added last marks the end of the list.
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Files instead of pipes: a long trace cannot fill a pipe and block the tool while this
        // process sits in waitpid. O_TRUNC matters because several tests call run repeatedly, and
        // a shorter output must not end in the remains of a longer one.
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> envp;
        // The additions go before the inherited variables, so that a lookup scanning from the
        // front, as getenv commonly does, finds them first when a name occurs twice.
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        for (char** e = environ; *e; ++e)
            envp.push_back(*e);
        envp.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ToolRun result;
        // posix_spawn returns the error number itself. Going on after a failure would call waitpid
        // with pid still 0, which stands for any child in the process group.
        if (spawned != 0) {
            ADD_FAILURE() << "cannot run " << tool;
            return result;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // WEXITSTATUS means something only after a normal exit, so an end by signal is mapped to
        // -1. The streams are read after waitpid, when the tool can no longer add to them.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = testing_support::fileText(stdoutPath);
        result.err = testing_support::fileText(stderrPath);
        return result;
    }

    FrameBuffer readFrame(const std::string& path) const
    {
        return testing_support::readPng(path);
    }

private:
    fs::path m_dir;
};

// --- Trace --------------------------------------------------------------------

TEST_F(ReplayTool, NominalTraceBeginsAsItsFormatShowsAndIsTheStorysTrace)
{
    const ToolRun r = run({"--trace"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Lines lines = splitLines(r.out);
    ASSERT_GE(lines.size(), 2u);
    // The first two lines are spelled out besides the golden comparison, so the format can be read
    // here: the moment in ms, the timer, then the changes it made. Timer2, enabled at 2500, ticks
    // first at 2570. The size check above keeps both indexes in range.
    EXPECT_EQ(lines[0],
        "2500 Timer1 Shape12.Brush.Color=clBlack Shape13.Brush.Color=clGreen Shape15.Brush.Color=clBlack "
        "Shape14.Brush.Color=clGreen Timer2.Enabled=True");
    EXPECT_EQ(lines[1], "2570 Timer2 Image1.Left=92");
    EXPECT_EQ(lines, goldenTrace("trace-nominal.txt"));
}

TEST_F(ReplayTool, TraceOnCoarseClocksIsTheStorysTraceOnThatClock)
{
    // The same text serves as the option's value and as part of the golden file's name: "15.625"
    // is compared with trace-g15.625.txt.
    for (const std::string granularity : {"15.625", "16", "0.001"}) {
        const ToolRun r = run({"--trace", "--granularity", granularity});
        ASSERT_EQ(r.exitCode, 0) << granularity << ": " << r.err;
        EXPECT_EQ(splitLines(r.out), goldenTrace("trace-g" + granularity + ".txt")) << "granularity " << granularity;
    }
}

// The first line that lists `change`.
std::string firstWith(const Lines& lines, const std::string& change)
{
    for (const std::string& line : lines) {
        // The spaces on both sides make this a match of whole words: "Image1.Left=9" is not found
        // in a line with "Image1.Left=92", and the space added to the line lets its last change
        // match too.
        if ((line + " ").find(" " + change + " ") != std::string::npos)
            return line;
    }
    // An empty result fails the callers' prefix checks, so a change that never happens is not
    // passed over.
    return {};
}

TEST_F(ReplayTool, OnThe15625Clock)
{
    // --until is needed because the second moment checked, 35734.375 ms, lies after the 34000 ms
    // at which the trace would otherwise end. Both moments are whole multiples of the clock's
    // step: 270 and 2287 times 15.625. rfind with position 0 is a test for a prefix.
    const ToolRun r = run({"--trace", "--granularity", "15.625", "--until", "36000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Lines lines = splitLines(r.out);
    // The walker's first turn, and "Happy End".
    EXPECT_EQ(firstWith(lines, "Image2.Visible=True").rfind("4218.75 Timer2 ", 0), 0u) << firstWith(lines, "Image2.Visible=True");
    EXPECT_EQ(firstWith(lines, "Label7.Visible=True").rfind("35734.375 Timer7 ", 0), 0u) << firstWith(lines, "Label7.Visible=True");
}

TEST_F(ReplayTool, UntilIncludesTheTicksDueAtIt)
{
    struct Case {
        std::string until;
        std::size_t lines;
    };
    const Lines nominal = goldenTrace("trace-nominal.txt");
    // The bound is approached from below and then met: 2569.999999 is one nanosecond short of 2570
    // and must leave its tick out. 4999.9999999 is a tenth of a nanosecond short of 5000 and must
    // not be rounded up to it.
    const std::vector<Case> cases{
        {"0", 0},
        {"2500", 1},
        {"2569.999999", 1},
        {"2570", 2},
        {"4999.9999999", upTo(nominal, 4999.9999999).size()},
        {"5000", upTo(nominal, 5000).size()}, // two ticks due at 5000
    };
    // The two counts are computed from the golden trace, so this makes sure that it really has two
    // lines at 5000. Otherwise the last case would not show that both ticks are included.
    EXPECT_EQ(cases[5].lines, cases[4].lines + 2);
    for (const Case& c : cases) {
        const ToolRun r = run({"--trace", "--until", c.until});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(splitLines(r.out), Lines(nominal.begin(), nominal.begin() + c.lines)) << "--until " << c.until;
    }
}

// Without --until the trace ends a fixed while after "Happy End" shows,
// wherever the density puts it; at 96 dpi that is 34 000 ms, as always.
TEST_F(ReplayTool, WithoutUntilTheTraceEndsAFixedWhileAfterHappyEndAtEveryDensity)
{
    for (const std::string dpi : {"96", "72", "120", "144", "192"}) {
        // This run goes well past the default end. It serves to find when "Happy End" shows at
        // this density, and its beginning is what the run without --until has to print.
        const ToolRun longer = run({"--trace", "--dpi", dpi, "--until", "60000"});
        ASSERT_EQ(longer.exitCode, 0) << longer.err;
        const Lines trace = splitLines(longer.out);
        const auto happyEnd = std::find_if(trace.begin(), trace.end(),
            [](const std::string& line) { return line.find(" Label7.Visible=True") != std::string::npos; });
        ASSERT_NE(happyEnd, trace.end()) << dpi << " dpi";
        const double shownAt = std::stod(happyEnd->substr(0, happyEnd->find(' ')));
        // afterHappyEnd is in nanoseconds, the trace in milliseconds.
        const double end = shownAt + replay::afterHappyEnd / 1e6;
        if (dpi == "96") {
            EXPECT_EQ(end, 34000);
        }
        const ToolRun whole = run({"--trace", "--dpi", dpi});
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        EXPECT_EQ(splitLines(whole.out), upTo(trace, end)) << dpi << " dpi, Happy End at " << shownAt;
        // A coarse platform timer moves the ticks, not the end.
        const ToolRun coarse = run({"--trace", "--dpi", dpi, "--granularity", "15.625"});
        // The coarse run is cut at the end computed from the fine one. Taking the moment of "Happy
        // End" from the coarse trace would move the end along with the ticks.
        const ToolRun coarseLonger = run({"--trace", "--dpi", dpi, "--granularity", "15.625", "--until", "60000"});
        ASSERT_EQ(coarse.exitCode, 0) << coarse.err;
        EXPECT_EQ(splitLines(coarse.out), upTo(splitLines(coarseLonger.out), end)) << dpi << " dpi, 15.625";
    }
}

TEST_F(ReplayTool, WithoutTraceNothingIsPrinted)
{
    // Neither a trace nor a file is asked for, and that is still a valid run: it succeeds and
    // leaves both streams empty.
    const ToolRun r = run({"--until", "3000"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// --- Frames -------------------------------------------------------------------

TEST_F(ReplayTool, FramesAreTheClientAreaAsDrawnBefore)
{
    // Any order on the command line; the last two lie after --until, which
    // ends the trace but not the frames.
    const std::vector<std::string> moments{"5000", "0", "12345", "2570", "33820", "22800"};
    std::vector<std::string> args{"--until", "20000"};
    for (const std::string& m : moments)
        args.insert(args.end(), {"--frame", m + "=" + outFile("frame-" + m + ".png")});
    const ToolRun r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The moment in each file name pairs a frame with its golden picture, so a tool that mixed up
    // the order of its --frame options would fail here.
    for (const std::string& m : moments)
        EXPECT_TRUE(sameFrame(readFrame(outFile("frame-" + m + ".png")), readFrame(goldenPath("f" + m + ".png")), "replay-frame-" + m));
}

TEST_F(ReplayTool, ADenserScreenGivesLargerFramesDrawnAsBefore)
{
    const ToolRun r = run({"--dpi", "120", "--frame", "22800=" + outFile("dense.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const FrameBuffer frame = readFrame(outFile("dense.png"));
    EXPECT_EQ(frame.width(), 660);
    EXPECT_EQ(frame.height(), 496);
    EXPECT_TRUE(sameFrame(frame, readFrame(goldenPath("dpi120-22800.png")), "replay-dense"));
}

// --- GIF ----------------------------------------------------------------------

TEST_F(ReplayTool, GifPlaysTheStoryFrameByFrameAtItsOwnPace)
{
    struct Case {
        std::vector<std::string> args;
        // In nanoseconds, and it has to agree with --granularity in args, since the Story below
        // runs on it: 15.625 ms is 15'625'000. The value 0 goes with the cases that leave the
        // option out.
        app::Duration granularity;
        double until;
    };
    const std::vector<Case> cases{
        {{}, 0, 34000},
        {{"--granularity", "15.625", "--until", "36000"}, 15'625'000, 36000},
        {{"--until", "2575"}, 0, 2575}, // ends 5 ms after a redraw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("until " + std::to_string(c.until));
        const std::string until = std::to_string(c.until);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--gif", outFile("story.gif"), "--frame", until + "=" + outFile("end.png")});
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        // Each frame holds the picture as it is just before the next frame
        // starts (its start rounded to centiseconds), the last one the end.
        Story story(c.granularity);
        app::Time lastRedraw = 0;
        // Set before the story first runs, so that lastRedraw ends up as the moment of the last
        // redraw up to c.until.
        story.hooks.afterRedraw = [&lastRedraw](app::Time at, auto) { lastRedraw = at; };
        testing_support::DecodedGif gif;
        // The file is read twice: this pass finds the number of frames, which the callback of the
        // next one needs to recognise the last frame while it is being decoded.
        testing_support::readGif(outFile("story.gif"), gif);
        const std::size_t count = gif.frames.size();
        long elapsed = 0; // centiseconds
        std::size_t mismatches = 0;
        testing_support::readGif(outFile("story.gif"), gif,
            [&](std::size_t index, const FrameBuffer& canvas) {
                // In hundredths of a second, the unit of GIF delays. Their sum so far is the
                // moment at which the next frame starts.
                const int delay = gif.frames.back().delay;
                EXPECT_GE(delay, 2) << "frame " << index << " would play as 100 ms";
                elapsed += delay;
                if (index + 1 == count)
                    return; // the end, checked below
                // A moment rounds to `elapsed` from 5 ms before it onwards, so the story stops one
                // nanosecond earlier. With elapsed at 257, it runs to 2564.999999 ms, and a redraw
                // at 2565 would already belong to the next frame.
                story.loop.run(elapsed * ms(10) - ms(5) - 1);
                // Only the first mismatch is reported in detail. The counter then keeps one early
                // fault from producing a report for each later frame, and the total is checked
                // after the loop.
                if (canvas != story.frame && mismatches++ == 0) {
                    EXPECT_TRUE(sameFrame(canvas, story.frame, "replay-gif-frame-" + std::to_string(index)));
                }
            });
        EXPECT_EQ(mismatches, 0u);
        story.runUntil(c.until);
        EXPECT_TRUE(sameFrame(gif.last, story.frame, "replay-gif-last"));
        EXPECT_TRUE(sameFrame(gif.last, readFrame(outFile("end.png")), "replay-gif-last-vs-frame"));
        // The delays add up to whole centiseconds, so 2575 ms can only be met by 2570 or 2580.
        EXPECT_NEAR(elapsed * 10.0, c.until, 10.0);
        // Nothing is drawn after the last redraw: the last frame starts with
        // it (or with a moment too close before it to be a frame of its
        // own), unless it came too close to the end itself.
        const long lastStart = elapsed - gif.frames.back().delay;
        // Rounded to the nearest centisecond, with halves going up: 2565 ms gives 257.
        const long lastRedrawCs = static_cast<long>((lastRedraw + ms(5)) / ms(10));
        EXPECT_LE(lastStart, lastRedrawCs);
        // A redraw less than 20 ms before the end leaves no room for a frame of its own. The case
        // ending at 2575, 5 ms after the redraw at 2570, skips this check.
        if (ms(c.until) - lastRedraw >= ms(20)) {
            EXPECT_LT(lastRedrawCs - lastStart, replay::GifRecorder::minimumDelay);
        }
        // Removed so that the next case cannot pass on this one's files if the tool writes none.
        fs::remove(outFile("story.gif"));
        fs::remove(outFile("end.png"));
    }
}

TEST_F(ReplayTool, GifEndsOnHappyEnd)
{
    const ToolRun r = run({"--gif", outFile("story.gif")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    testing_support::DecodedGif gif;
    testing_support::readGif(outFile("story.gif"), gif);
    Story story;
    story.runUntil(34000);
    // Without this, a story that had not reached "Happy End" by 34000 ms could still match the
    // GIF, and the test would prove nothing about its end.
    ASSERT_TRUE(story.form->Label7->Visible());
    EXPECT_TRUE(sameFrame(gif.last, story.frame, "replay-happy-end"));
}

// --- Bad command lines ----------------------------------------------------------

TEST_F(ReplayTool, BadCommandLinesGiveExitCode2AndLeaveNoFile)
{
    // A well-formed request that stands beside the bad arguments in several cases. If the tool
    // created its file before refusing the rest, the check for an empty folder would find it.
    const std::string frame = "100=" + outFile("a.png");
    const std::vector<std::vector<std::string>> cases{
        {"--bogus"},
        {"--trace", "extra"},
        {"--until", "soon", "--frame", frame},
        {"--frame", "100", "--gif", outFile("a.gif")},
        {"--frame", frame, "--gif", outFile("missing/a.gif")},
        {"--gif", outFile("a.gif"), "--frame", "200=" + out().string()},
        {"--gif", outFile("a.gif"), "--granularity", "0"},
        {"--frame", frame, "--dpi", "many"},
        {"--frame", frame, "--realtime"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << joined;
        EXPECT_EQ(r.out, "") << joined;
        const Lines errors = splitLines(r.err);
        ASSERT_EQ(errors.size(), 1u) << joined << "\n" << r.err;
        EXPECT_EQ(errors[0].rfind("prechod-replay: ", 0), 0u) << errors[0];
        // The streamed message is evaluated only when the check fails, so the iterator then has an
        // entry to point at.
        EXPECT_TRUE(fs::is_empty(out())) << joined << " left " << fs::directory_iterator(out())->path();
    }
}

TEST_F(ReplayTool, AStartUpErrorGivesExitCode1AndLeavesNoFile)
{
    // A font configuration without fonts: no face can stand for the labels' font.
    const std::string config = (out().parent_path() / "no-fonts.conf").string();
    // The configuration and its cache folder lie outside out(), which must be empty at the end.
    // The temporary stream is closed at the end of this statement, so the tool finds the complete
    // file.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                             "<fontconfig><dir>/nonexistent</dir><cachedir>"
                          << (out().parent_path() / "fc-cache").string() << "</cachedir></fontconfig>\n";
    const ToolRun r = run({"--trace", "--frame", "100=" + outFile("a.png"), "--gif", outFile("a.gif")},
        {"FONTCONFIG_FILE=" + config});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(splitLines(r.err).size(), 1u) << r.err;
    EXPECT_TRUE(fs::is_empty(out()));
}

TEST_F(ReplayTool, AFileThatExistedIsLeftAsItWasWhenTheCommandLineIsBad)
{
    const std::string kept = outFile("kept.png");
    std::ofstream(kept) << "not yet a frame";
    // The frame's target is valid and comes first. The refusal is due to the GIF, whose folder
    // does not exist, and by then kept.png must not have been truncated or replaced.
    const ToolRun r = run({"--frame", "100=" + kept, "--gif", outFile("missing/a.gif")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(testing_support::fileText(kept), "not yet a frame");
}

} // namespace

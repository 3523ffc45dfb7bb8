// How prechod-replay reads its command line: times in milliseconds as exact
// nanoseconds, and every flag with its value.
#include "tools/replay/Numbers.h"
#include "tools/replay/Options.h"
#include "tools/replay/SequenceNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using replay::Options;
using replay::parseMilliseconds;
using replay::parseOptions;
using replay::UsageError;

namespace {

// A fraction finer than a nanosecond is rounded down, toward the earlier moment, and not toward
// zero. So 0.0000015 ms, which is 1.5 ns, gives 1, while -0.0000015 ms gives -2. Digits on one
// side of the point are enough, and an exponent shifts the point without losing exactness: 1.5E-3
// ms is 1500 ns.
TEST(ReplayOptions, MillisecondsAreReadExactlyAsNanoseconds)
{
    struct Case {
        const char* text;
        app::Time ns;
        // False when the text names a moment between two nanoseconds, in which case ns holds the
        // earlier of them.
        bool exact;
    };
    const std::vector<Case> cases{
        {"0", 0, true},
        {"34000", 34'000'000'000, true},
        {"15.625", 15'625'000, true},
        {"4218.75", 4'218'750'000, true},
        {"2500.", 2'500'000'000, true},
        {".5", 500'000, true},
        {"+70", 70'000'000, true},
        {"0.000001", 1, true},
        {"0.0000015", 1, false},
        {"0.0000001", 0, false},
        {"1e3", 1'000'000'000, true},
        {"1.5E-3", 1'500, true},
        {"1e-7", 0, false},
        {"-1.5", -1'500'000, true},
        {"-0.0000015", -2, false},
        {"00012.500000", 12'500'000, true},
    };
    for (const Case& c : cases) {
        const auto parsed = parseMilliseconds(c.text);
        // Stops the test on a refusal, because the next lines dereference the result.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->ns, c.ns) << c.text;
        EXPECT_EQ(parsed->exact, c.exact) << c.text;
    }
}

// The whole text must be one decimal number: spaces around it, a unit, a comma, hexadecimal or an
// exponent without digits spoil it, and a lone point or sign has no digit. Values too large are
// refused instead of wrapping: 1e30 ms would be 1e36 ns, far beyond a 64-bit count.
TEST(ReplayOptions, TextsThatAreNoTimeAreRefused)
{
    for (const char* text : {"", "abc", ".", "-", "1,5", "1.2.3", "1e", "1e+", "12ms", " 12", "12 ", "0x10", "inf", "nan",
             "1e9999999", "99999999999999999999", "1e30"})
        EXPECT_FALSE(parseMilliseconds(text)) << '"' << text << '"';
}

// Gives parseOptions a named vector, so a test can write its arguments as a braced list. The list
// starts with the first flag and holds no program name. A UsageError passes through to the caller.
Options parse(std::vector<std::string> args)
{
    return parseOptions(args);
}

TEST(ReplayOptions, DefaultsAreTheNominalStoryUpTo34000)
{
    const Options o = parse({});
    EXPECT_FALSE(o.trace);
    // Parsing alone already fills in an end. Without --until it is provisional, and endAt puts the
    // story's real end in its place.
    EXPECT_EQ(o.until, app::milliseconds(34000));
    // Zero can stand for "no granularity given" because the flag itself refuses 0.
    EXPECT_EQ(o.granularity, 0);
    EXPECT_EQ(o.pixelsPerInch, 96);
    EXPECT_TRUE(o.frames.empty());
    EXPECT_FALSE(o.gif);
    EXPECT_FALSE(o.realtime);
}

// Options are settled in two steps, since the story's end depends on the density that parsing
// yields. endAt replaces until when --until was absent, then repeats the checks that need the end.
// --from 36000 fails against an end of 34000 but passes against 38240. A step of 0.1 ms up to
// 34000 would make some 340,000 frames and is refused, while 1 ms makes about 34,000 and passes.
TEST(ReplayOptions, TheStorysEndIsTakenOnlyWithoutUntilAndChecksWhatDependsOnIt)
{
    struct Case {
        std::vector<std::string> args;
        std::int64_t endMs; // where the story ends at the options' density
        std::optional<std::int64_t> untilMs; // nullopt: refused
    };
    const std::vector<Case> cases{
        {{}, 38240, 38240},
        {{"--until", "5000"}, 38240, 5000},
        {{"--until", "5000", "--dpi", "192"}, 38240, 5000},
        {{"--from", "36000", "--gif", "a.gif"}, 34000, std::nullopt},
        {{"--from", "36000", "--gif", "a.gif"}, 38240, 38240},
        {{"--frames-every", "0.1=dir"}, 34000, std::nullopt},
        {{"--frames-every", "1=dir"}, 34000, 34000},
    };
    for (const Case& c : cases) {
        // Stands outside the throw check on purpose: parsing has to accept these rows, even --from
        // 36000 without --until, and leave the refusal to endAt.
        Options o = parse(c.args);
        const std::string what = ::testing::PrintToString(c.args) + " ending at " + std::to_string(c.endMs);
        if (!c.untilMs) {
            EXPECT_THROW(replay::endAt(o, app::milliseconds(c.endMs)), UsageError) << what;
            // A refused row has no end to compare, and untilMs is empty here, so it must not be
            // dereferenced below.
            continue;
        }
        EXPECT_NO_THROW(replay::endAt(o, app::milliseconds(c.endMs))) << what;
        EXPECT_EQ(o.until, app::milliseconds(*c.untilMs)) << what;
    }
}

// The whole milliseconds are padded with zeros to as many digits as those of until: 99999 gives
// five, so 5000 becomes 05000, and 100000 gives six, so it becomes 005000. A fraction follows
// unpadded and without trailing zeros: 500'000 ns up to 1000 ms is 0000.5. A slash ending the
// directory is not doubled.
TEST(ReplayOptions, SequenceNamesArePaddedToTheLastMomentsWidthAndKeepTheirFraction)
{
    struct Case {
        std::vector<std::string> args; // the sequence goes to "d"
        std::int64_t atNs;
        std::string path;
    };
    const std::vector<Case> cases{
        {{"--frames-every", "2500=d"}, 0, "d/00000.png"},
        {{"--frames-every", "2500=d/"}, app::milliseconds(2500), "d/02500.png"},
        {{"--frames-every", "2500=d"}, app::milliseconds(32500), "d/32500.png"},
        {{"--until", "34000", "--frames-every", "1000=d"}, app::milliseconds(34000), "d/34000.png"},
        {{"--until", "40", "--frames-every", "15.625=d"}, 0, "d/00.png"},
        {{"--until", "40", "--frames-every", "15.625=d"}, 15'625'000, "d/15.625.png"},
        {{"--until", "1000", "--frames-every", "0.5=d"}, 500'000, "d/0000.5.png"},
        {{"--until", "99999", "--frames-every", "1000=d"}, app::milliseconds(5000), "d/05000.png"},
        {{"--until", "100000", "--frames-every", "1000=d"}, app::milliseconds(5000), "d/005000.png"},
    };
    for (const Case& c : cases) {
        Options o = parse(c.args);
        // Must come before sequencePath, which takes its width from until. Rows with their own
        // --until keep it, so the one with 100000 gets six digits although the story ends at
        // 34000.
        replay::endAt(o, app::milliseconds(34000));
        EXPECT_EQ(replay::sequencePath(o, c.atNs), c.path) << ::testing::PrintToString(c.args);
        // Drops the leading "d/" and checks that the two functions agree: a name that sequencePath
        // makes must be one that isSequenceName recognises.
        EXPECT_TRUE(replay::isSequenceName(c.path.substr(2))) << c.path;
    }
}

// A frame's name is digits, optionally one point and more digits, then a lowercase .png and
// nothing after it. The width is not checked, so both 0.png and 02500.png count. Signs, exponents
// and a missing whole part do not.
TEST(ReplayOptions, OnlyTheNamesOfFramesCountAsASequences)
{
    struct Case {
        const char* name;
        bool frame;
    };
    const std::vector<Case> cases{
        {"0.png", true}, {"02500.png", true}, {"15.625.png", true}, {"34000.png", true},
        {".png", false}, {"a.png", false}, {"1.png.bak", false}, {"1..png", false}, {"1.5.5.png", false},
        {".1.png", false}, {"1.png/", false}, {"1.PNG", false}, {"-1.png", false}, {"1e3.png", false}, {"", false},
        {"00.", false}, {".prechod-replay.abc123", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay::isSequenceName(c.name), c.frame) << "'" << c.name << "'";
}

// A value may follow as the next argument or after an equals sign. --frame may be repeated and
// keeps its order. Its value is split at the first equals sign, so 0.25=b=c.png means 250'000 ns
// and the path b=c.png.
TEST(ReplayOptions, EveryFlagTakesItsValue)
{
    const Options o = parse({"--trace", "--until", "36000.5", "--granularity=15.625", "--dpi", "120", "--frame",
        "5000=a.png", "--frame=0.25=b=c.png", "--gif", "story.gif"});
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.until, 36'000'500'000);
    EXPECT_EQ(o.granularity, 15'625'000);
    EXPECT_EQ(o.pixelsPerInch, 120);
    // Stops here on a wrong count, because the lines below index both frames.
    ASSERT_EQ(o.frames.size(), 2u);
    EXPECT_EQ(o.frames[0].at, app::milliseconds(5000));
    EXPECT_EQ(o.frames[0].path, "a.png");
    EXPECT_EQ(o.frames[1].at, 250'000);
    EXPECT_EQ(o.frames[1].path, "b=c.png");
    EXPECT_EQ(o.gif, "story.gif");
}

TEST(ReplayOptions, MomentsBetweenNanosecondsCountAsTheEarlierOne)
{
    // A tick due at 2570 ms is due at or before 2570.0000009 ms.
    EXPECT_EQ(parse({"--until", "2570.0000009"}).until, 2'570'000'000);
    // 1.9 ns becomes 1, which shows that the rest is dropped and not rounded to the nearest.
    EXPECT_EQ(parse({"--frame", "0.0000019=x.png"}).frames.at(0).at, 1);
}

// Some values parse as times and still fail as options. -1 is a readable time but no end, and a
// granularity of 0.0000005 ms rounds down to 0 ns and is refused just like 0. A flag without a
// value, such as --trace, refuses one, and --realtime does not go with pictures or a granularity.
TEST(ReplayOptions, BadCommandLinesAreUsageErrors)
{
    const std::vector<std::vector<std::string>> cases{
        {"--bogus"},
        {"trace"},
        {"--until"},
        {"--until", "soon"},
        {"--until", "-1"},
        {"--granularity", "0"},
        {"--granularity", "-15.625"},
        {"--granularity", "0.0000005"},
        {"--granularity", "x"},
        {"--dpi", "0"},
        {"--dpi", "96.5"},
        {"--dpi", "100000"},
        {"--frame", "5000"},
        {"--frame", "=a.png"},
        {"--frame", "5000="},
        {"--frame", "later=a.png"},
        {"--gif", ""},
        {"--trace=yes"},
        {"--realtime", "--gif", "a.gif"},
        {"--realtime", "--frame", "1=a.png"},
        {"--realtime", "--granularity", "10"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_THROW(parse(args), UsageError) << joined;
    }
}

TEST(ReplayOptions, WebPAndLoopTakeTheirValues)
{
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> webp;
        // Empty when --loop is absent, which must stay distinct from 0, a value the flag accepts.
        std::optional<int> loop;
    };
    const std::vector<Case> cases{
        {{"--webp", "story.webp"}, "story.webp", std::nullopt},
        {{"--webp=-"}, "-", std::nullopt},
        {{"--webp", "a.webp", "--loop", "0"}, "a.webp", 0},
        {{"--gif", "a.gif", "--loop=1"}, std::nullopt, 1},
        {{"--loop", "65535", "--webp", "story"}, "story", 65535},
        {{"--from", "30000", "--webp", "clip.webp"}, "clip.webp", std::nullopt},
    };
    for (const Case& c : cases) {
        const Options o = parse(c.args);
        EXPECT_EQ(o.webp, c.webp) << ::testing::PrintToString(c.args);
        EXPECT_EQ(o.loop, c.loop) << ::testing::PrintToString(c.args);
    }
}

// Unlike --frame, --webp and --loop may be given once, and two outputs may not share a name.
// --loop needs a --gif or --webp to act on and takes whole numbers from 0 to 65535. --video
// refuses a name ending in .webp in either case. A WebP may last at most 2147483647 ms.
TEST(ReplayOptions, BadWebPAndLoopFlagsAreUsageErrors)
{
    const std::vector<std::vector<std::string>> cases{
        {"--webp"},
        {"--webp", ""},
        {"--webp", "a.webp", "--webp", "b.webp"},
        {"--webp", "a.webp", "--gif", "a.webp"},
        {"--webp", "-", "--gif", "-"},
        {"--video", "a.webp"},
        {"--video", "a.WebP"},
        {"--loop", "3"},
        {"--loop", "3", "--video", "a.mkv"},
        {"--loop", "3", "--frames-every", "100=d"},
        {"--gif", "a.gif", "--loop"},
        {"--gif", "a.gif", "--loop", "-1"},
        {"--gif", "a.gif", "--loop", "65536"},
        {"--gif", "a.gif", "--loop", "1.5"},
        {"--gif", "a.gif", "--loop", " 2"},
        {"--gif", "a.gif", "--loop", "ever"},
        {"--gif", "a.gif", "--loop", "2", "--loop", "2"},
        {"--realtime", "--webp", "a.webp"},
        {"--until", "2147483648", "--webp", "a.webp"},
        {"--from", "1", "--until", "2147483649", "--webp", "a.webp"},
    };
    for (const auto& args : cases)
        EXPECT_THROW(parse(args), UsageError) << ::testing::PrintToString(args);
    // The longest WebP there is, and a GIF longer than that.
    EXPECT_NO_THROW(parse({"--until", "2147483647", "--webp", "a.webp"}));
    // The limit is on the length and not on the end: from 1 to 2147483648 is exactly 2147483647
    // ms, while an end one later is refused above.
    EXPECT_NO_THROW(parse({"--from", "1", "--until", "2147483648", "--webp", "a.webp"}));
    EXPECT_NO_THROW(parse({"--until", "2147483648", "--gif", "a.gif"}));
}

// A rate is kept as a fraction in lowest terms, so decimals lose nothing: 23.976 is 23976/1000,
// divided by 8 gives 2997/125, and 50/2 becomes 25/1. Scale falls back to 1, while quality and
// rate stay empty when not given, which keeps a quality of 0 distinct from none.
TEST(ReplayOptions, ScaleQualityAndRateAreTakenWhereTheyMeanSomething)
{
    struct Case {
        std::vector<std::string> args;
        int scale;
        std::optional<int> quality;
        std::optional<std::pair<int, int>> fps; // frames, seconds
    };
    const std::vector<Case> cases{
        {{"--gif", "a.gif"}, 1, std::nullopt, std::nullopt},
        {{"--scale", "2", "--gif", "a.gif"}, 2, std::nullopt, std::nullopt},
        {{"--scale=8", "--frame", "1=a.png"}, 8, std::nullopt, std::nullopt},
        {{"--scale", "3", "--frames-every", "100=d"}, 3, std::nullopt, std::nullopt},
        {{"--quality", "0", "--video", "a.webm"}, 1, 0, std::nullopt},
        {{"--video", "a.webm", "--quality", "63"}, 1, 63, std::nullopt},
        {{"--video", "a.mp4", "--quality", "51"}, 1, 51, std::nullopt},
        {{"--video", "-", "--quality", "30"}, 1, 30, std::nullopt},
        {{"--video", "a.mp4", "--fps", "30"}, 1, std::nullopt, std::pair{30, 1}},
        {{"--video", "a.mkv", "--fps", "29.97"}, 1, std::nullopt, std::pair{2997, 100}},
        {{"--video", "a.webm", "--fps", "30000/1001"}, 1, std::nullopt, std::pair{30000, 1001}},
        {{"--video", "a.webm", "--fps", "50/2"}, 1, std::nullopt, std::pair{25, 1}},
        {{"--video", "a.webm", "--fps", "23.976"}, 1, std::nullopt, std::pair{2997, 125}},
        {{"--video", "a.webm", "--fps", "0.5"}, 1, std::nullopt, std::pair{1, 2}},
        {{"--video", "a.webm", "--fps", "1000"}, 1, std::nullopt, std::pair{1000, 1}},
        {{"--video", "a.webm", "--fps", "0.01"}, 1, std::nullopt, std::pair{1, 100}},
        {{"--video", "a.webm", "--gif", "a.gif", "--fps", "10"}, 1, std::nullopt, std::pair{10, 1}},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.args);
        Options o;
        // The options are declared outside the macro so that they outlive it. A throw ends the
        // test, as there would be nothing to compare.
        ASSERT_NO_THROW(o = parse(c.args)) << what;
        EXPECT_EQ(o.scale, c.scale) << what;
        EXPECT_EQ(o.quality, c.quality) << what;
        // Both sides must agree on having a rate before either is dereferenced below.
        ASSERT_EQ(o.fps.has_value(), c.fps.has_value()) << what;
        if (c.fps) {
            EXPECT_EQ(o.fps->frames, c.fps->first) << what;
            EXPECT_EQ(o.fps->seconds, c.fps->second) << what;
        }
    }
}

// The rows also fix which check speaks first. --realtime with --scale complains about --realtime,
// not about the missing picture. A quality of 52 passes the general range up to 63 and then fails
// the MP4 limit of 51. The last row asks for 2000 seconds at 1000 frames each, so 2000000 frames
// against a limit of 1000000.
TEST(ReplayOptions, ScaleQualityAndRateRefusalsSayWhy)
{
    struct Case {
        std::vector<std::string> args;
        // A part of the expected text is enough, since it is searched for within what().
        std::string message;
    };
    const std::vector<Case> cases{
        {{"--scale", "0", "--gif", "a.gif"}, "--scale: not a whole number from 1 to 8: '0'"},
        {{"--scale", "9", "--gif", "a.gif"}, "--scale: not a whole number from 1 to 8: '9'"},
        {{"--scale", "2.0", "--gif", "a.gif"}, "not a whole number"},
        {{"--scale", "-2", "--gif", "a.gif"}, "not a whole number"},
        {{"--scale", "two", "--gif", "a.gif"}, "not a whole number"},
        {{"--scale", "", "--gif", "a.gif"}, "not a whole number"},
        {{"--scale", "2"}, "--scale: enlarges --frame, --frames-every, --gif, --webp or --video, and none was given"},
        {{"--scale", "2", "--trace"}, "and none was given"},
        {{"--realtime", "--scale", "2"}, "--realtime takes only --trace and --until"},
        {{"--quality", "20"}, "--quality: sets the quality of --video, and none was given"},
        {{"--quality", "20", "--gif", "a.gif"}, "and none was given"},
        {{"--quality", "-1", "--video", "a.webm"}, "--quality: not a whole number from 0 to 63: '-1'"},
        {{"--quality", "64", "--video", "a.webm"}, "not a whole number from 0 to 63"},
        {{"--quality", "18.5", "--video", "a.webm"}, "not a whole number"},
        {{"--quality", "52", "--video", "a.mp4"}, "--quality: from 0 to 51 for MP4 (H.264): 52"},
        {{"--quality", "10", "--video", "a.mkv"}, "--quality: Matroska (PNG, lossless) keeps every pixel"},
        {{"--quality", "10", "--video", "-.mkv"}, "keeps every pixel"},
        {{"--fps", "30"}, "--fps: sets the frame rate of --video"},
        {{"--fps", "30", "--gif", "a.gif"}, "a GIF keeps the story's own moments"},
        {{"--fps", "0", "--video", "a.webm"}, "--fps: not a frame rate from 0.01 to 1000"},
        {{"--fps", "1001", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "0.009", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "-25", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "25fps", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "30/0", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "/2", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "1e2", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "29.9700001", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", ".", "--video", "a.webm"}, "not a frame rate"},
        {{"--fps", "", "--video", "a.webm"}, "not a frame rate"},
        {{"--until", "2000000", "--fps", "1000", "--video", "a.webm"},
            "--fps: 2000000 frames from --from to --until; at most 1000000"},
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.args);
        try {
            parse(c.args);
            // Reached when nothing was thrown. It records the failure and lets the remaining rows
            // run.
            ADD_FAILURE() << what << " was taken";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << what << ": " << e.what();
        }
    }
}

// Both limits apply to the enlarged size and are inclusive: 2048 × 256 at 8 gives 16384 × 2048,
// exactly 33554432 pixels, and fits. Either one refuses alone: 16384 × 1 at 2 has just 65536
// pixels but a side of 32768.
TEST(ReplayOptions, EnlargedPicturesMustFitTheLimitsOfOne)
{
    struct Case {
        // Width and height are those before enlarging.
        int width, height, scale;
        bool fits;
    };
    const std::vector<Case> cases{
        {536, 403, 8, true},      // 4288 × 3224
        {5278, 3968, 1, true},    // 960 dpi
        {5278, 3968, 2, false},   // 88 million pixels
        {2048, 256, 8, true},     // 16384 × 2048: the longest side and the most pixels
        {2048, 2048, 8, false},   // 16384 a side, but 268 million pixels
        {1072, 806, 6, true},     // 192 dpi: 31 million pixels
        {1072, 806, 7, false},    // 42 million
        {16384, 1, 2, false},     // one side too long
    };
    for (const Case& c : cases) {
        Options o;
        o.scale = c.scale;
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " ×" + std::to_string(c.scale);
        if (c.fits)
            EXPECT_NO_THROW(replay::checkScale(o, c.width, c.height)) << what;
        else
            EXPECT_THROW(replay::checkScale(o, c.width, c.height), UsageError) << what;
    }
    // The table leaves the density at its default, as the size is passed in directly. It is set
    // here because the message quotes it.
    Options o;
    o.scale = 2;
    o.pixelsPerInch = 960;
    try {
        replay::checkScale(o, 5278, 3968);
        ADD_FAILURE() << "taken";
    } catch (const UsageError& e) {
        // Compared whole, with the scale suggested at the end: at 1 the picture has 5278 × 3968,
        // or 20943104 pixels, which is within both limits.
        EXPECT_EQ(std::string(e.what()), "--scale 2: pictures of 10556 × 7936 at 960 dpi; at most 16384 pixels a side "
                                         "and 33554432 in all (--scale 1 here)");
    }
}

} // namespace

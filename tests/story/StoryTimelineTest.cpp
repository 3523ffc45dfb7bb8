// The whole story on the virtual clock, read from its trace: every handled
// tick with the changes it made, checked against the story's own timetable.
#include "Story.h"

#include "app/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace scene;
using prechod::TForm1;
using testing_support::ms;
using testing_support::Story;

namespace {

using Lines = std::vector<std::string>;

// Form1 on a virtual clock with its trace recorded, by due moments (under
// "Happy End" the ticks are batched and handled later than they fell due).
struct TracedStory {
    // The recorder is handed over twice, here as the story's observer of changes and below as an
    // observer of its loop, so that each line can join a tick with what it changed. The callback
    // captures this, so a TracedStory must stay where it was built; copying it would leave the
    // callback writing to the first object's lines.
    explicit TracedStory(app::Duration granularity = 0)
        : recorder(app::formatMs, [this](const std::string& line) { lines.push_back(line); },
              app::TraceRecorder::Moment::Due)
        , story(granularity, 96, &recorder)
    {
        story.loop.addObserver(recorder);
    }

    // The order of these members matters. They are built from the top and destroyed from the
    // bottom, so lines and recorder exist before the story can report anything and are still there
    // while the story is torn down.
    Lines lines;
    app::TraceRecorder recorder;
    Story story;
};

// The nominal story up to 34000 ms, played once for all the tests that only
// read its trace.
const Lines& nominalTrace()
{
    // The lambda runs on the first call only. It returns a copy of the lines, and the story behind
    // them is destroyed with it, so what remains is text. A test that needs the form's live state
    // must run a Story of its own.
    static const Lines lines = [] {
        TracedStory traced;
        traced.story.runUntil(34000);
        return traced.lines;
    }();
    return lines;
}

// One trace line cut into its parts. "2570 Timer2 Image1.Left=92" gives moment "2570", timer
// "Timer2" and changes "Image1.Left=92". The moment stays text, so it can be compared exactly with
// the recorder's format.
struct Tick {
    std::string moment;
    std::string timer;
    std::string changes; // without the leading space
};

// The first space ends the moment and the second ends the timer's name. A tick that changed
// nothing has no second space and leaves changes empty. An empty line gives three empty fields, so
// the empty result of firstWith fails a later comparison instead of throwing here.
Tick parse(const std::string& line)
{
    Tick t;
    const auto first = line.find(' ');
    t.moment = line.substr(0, first);
    const auto second = line.find(' ', first + 1);
    // In "2570 Timer2 Image1.Left=92" the spaces are at 4 and 11, so the name starts at 5 and has
    // 11 - 4 - 1 = 6 characters.
    t.timer = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos)
        t.changes = line.substr(second + 1);
    return t;
}

// Words keep their order and their repeats. Both matter, because one tick can change the same
// property twice, as when Image6 is shown and hidden again in a single call. Empty changes give an
// empty list.
Lines split(const std::string& changes)
{
    Lines out;
    std::istringstream in(changes);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// Builds an expected line in the recorder's own format by sending the moment through the same
// formatMs. With no changes there is no trailing space, which would otherwise make the comparison
// fail.
std::string line(double moment, const std::string& timer, const std::string& changes = "")
{
    std::string text = app::formatMs(ms(moment)) + " " + timer;
    if (!changes.empty())
        text += " " + changes;
    return text;
}

// Compares the parsed timer field, not the whole text, so a line of Timer6 that lists
// "Timer1.Enabled=False" is not taken for a tick of Timer1.
Lines linesOf(const Lines& trace, const std::string& timer)
{
    Lines out;
    for (const auto& l : trace)
        if (parse(l).timer == timer)
            out.push_back(l);
    return out;
}

// The result keeps the order in which the ticks due at this moment were handled; several tests
// rely on that order.
Lines linesAt(const Lines& trace, double moment)
{
    Lines out;
    const std::string m = app::formatMs(ms(moment));
    for (const auto& l : trace)
        if (parse(l).moment == m)
            out.push_back(l);
    return out;
}

Lines momentsOf(const Lines& lines)
{
    Lines out;
    for (const auto& l : lines)
        out.push_back(parse(l).moment);
    return out;
}

// The first line that lists `change`, or an empty string.
std::string firstWith(const Lines& trace, const std::string& change)
{
    // Whole words are compared, so looking for "Image1.Left=9" does not stop at "Image1.Left=92".
    for (const auto& l : trace) {
        Lines words = split(parse(l).changes);
        if (std::find(words.begin(), words.end(), change) != words.end())
            return l;
    }
    return {};
}

// The lamps stand in the order in which the handler sets them, Shape15 before Shape14. The lines
// are compared as text, so a different order of assignments fails the tests even if the colours
// end up the same.
const std::string lampsGreen = "Shape12.Brush.Color=clBlack Shape13.Brush.Color=clGreen "
                               "Shape15.Brush.Color=clBlack Shape14.Brush.Color=clGreen";
const std::string lampsRed = "Shape12.Brush.Color=clRed Shape13.Brush.Color=clBlack "
                             "Shape15.Brush.Color=clRed Shape14.Brush.Color=clBlack";

// --- Trace --------------------------------------------------------------------

TEST(StoryTrace, BeginsWithTheFirstGreenAndTheFirstStep)
{
    // Timer1 first ticks after its 2500 ms and switches Timer2 on, whose first step follows one
    // interval of 70 ms later, at 2570.
    const Lines& trace = nominalTrace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0],
        "2500 Timer1 Shape12.Brush.Color=clBlack Shape13.Brush.Color=clGreen Shape15.Brush.Color=clBlack "
        "Shape14.Brush.Color=clGreen Timer2.Enabled=True");
    EXPECT_EQ(trace[1], "2570 Timer2 Image1.Left=92");
}

TEST(StoryTrace, TicksAreHandledInTimeOrder)
{
    // Equal moments are allowed because several timers can fall due together; only a step back in
    // time is an error. The order within one moment is checked by OrderOfTicksDueTogether.
    const Lines& trace = nominalTrace();
    app::Time previous = 0;
    for (const auto& l : trace) {
        const app::Time t = ms(std::stod(parse(l).moment));
        ASSERT_GE(t, previous) << l;
        previous = t;
    }
}

// --- Signal cycle -------------------------------------------------------------

struct SignalRow {
    int moment;
    bool green;
    // Null when Timer1's line lists no change of Timer2, because it was already in the state the
    // signal wants. The trace lists a property only when its value really changes.
    const char* timer2; // the change of Timer2.Enabled, if it is one
    // True when Timer5 ticks at the same moment, after Timer1, and switches Timer2 off again.
    bool undoneByTimer5;
};

// Odd multiples of 2500 ms are green and even ones red: 22500 is the ninth switch and green, 25000
// the tenth and red. From 25000 on, red has no Timer2 change to list, since Timer5 has already
// stopped Timer2 within the preceding green moment.
const std::vector<SignalRow> signalTimeline{
    {2500, true, "True", false},
    {5000, false, nullptr, false}, // Timer2 already stopped by the right turn
    {7500, true, "True", false},
    {10000, false, "False", false},
    {12500, true, "True", false},
    {15000, false, "False", false},
    {17500, true, "True", false},
    {20000, false, "False", false},
    {22500, true, "True", true},
    {25000, false, nullptr, false},
    {27500, true, "True", true},
    {30000, false, nullptr, false},
    {32500, true, "True", true},
};

// Compares Timer1's complete lines, so an extra or missing switch, a different lamp order or an
// unexpected change of Timer2 all fail here.
TEST(SignalCycle, ThirteenSwitchesEveryTwoAndAHalfSeconds)
{
    Lines expected;
    for (const SignalRow& row : signalTimeline) {
        std::string changes = row.green ? lampsGreen : lampsRed;
        if (row.timer2)
            changes += std::string(" Timer2.Enabled=") + row.timer2;
        expected.push_back(line(row.moment, "Timer1", changes));
    }
    EXPECT_EQ(linesOf(nominalTrace(), "Timer1"), expected);
}

TEST(SignalCycle, GreenUndoneAtOnceWhileTheOldManRuns)
{
    // Timer1 was started first and so leads at each of its moments. At 22500, 27500 and 32500
    // Timer4 is not due, as these are not multiples of 5000, which makes Timer5's tick the second
    // line.
    for (const SignalRow& row : signalTimeline) {
        SCOPED_TRACE(row.moment);
        Lines at = linesAt(nominalTrace(), row.moment);
        ASSERT_GE(at.size(), 1u);
        EXPECT_EQ(parse(at[0]).timer, "Timer1");
        if (!row.undoneByTimer5)
            continue;
        ASSERT_GE(at.size(), 2u);
        Tick next = parse(at[1]);
        EXPECT_EQ(next.timer, "Timer5");
        EXPECT_EQ(split(next.changes).front(), "Timer2.Enabled=False");
    }
}

// Reads the form itself instead of the trace. Each row is checked one millisecond before the
// switch and again after every tick due at the moment, so at 22500 Timer2 is already off again
// although Timer1 has just enabled it.
TEST(SignalCycle, LampsAndTimer2AfterEachMoment)
{
    Story story;
    auto& f = *story.form;
    for (const SignalRow& row : signalTimeline) {
        SCOPED_TRACE(row.moment);
        story.runUntil(row.moment - 1);
        EXPECT_EQ(f.Shape12->BrushColor(), row.green ? clRed : clBlack) << "before the switch";
        story.runUntil(row.moment);
        const TColor red = row.green ? clBlack : clRed;
        const TColor green = row.green ? clGreen : clBlack;
        EXPECT_EQ(f.Shape12->BrushColor(), red);
        EXPECT_EQ(f.Shape15->BrushColor(), red);
        EXPECT_EQ(f.Shape13->BrushColor(), green);
        EXPECT_EQ(f.Shape14->BrushColor(), green);
        EXPECT_EQ(f.Timer2->Enabled(), row.green && !row.undoneByTimer5);
    }
    // 40000 would be the sixteenth switch, an even one and therefore red. The lamps must still be
    // green, because Timer6 stopped Timer1 at 32500.
    story.runUntil(40000);
    EXPECT_EQ(f.Shape12->BrushColor(), clBlack);
    EXPECT_EQ(f.Shape14->BrushColor(), clGreen);
}

// --- The timers' history --------------------------------------------------------

struct History {
    const char* timer;
    Lines switchedOn;  // "moment switcher"
    Lines switchedOff;
    std::size_t ticks; // up to 34000
};

TEST(TimerHistory, SwitchesAndTickCounts)
{
    // The tick counts follow from the intervals. Timer5 has (32500 - 20000) / 100 = 125 ticks,
    // Timer6 has (32500 - 28000) / 100 = 45 and Timer7 has (34000 - 32500) / 10 = 150. Timer2's 68
    // are the 64 steps and 4 turns listed in EveryStepAndTurn; Timer3's 110 are 107 and 3. Timer1
    // and Timer4 have no entry for being switched on, since they run from creation.
    const std::vector<History> table{
        {"Timer1", {}, {"32500 Timer6"}, 13},
        {"Timer2",
            {"2500 Timer1", "7500 Timer1", "8940 Timer3", "12500 Timer1", "14390 Timer3", "17500 Timer1",
                "19880 Timer3", "22500 Timer1", "27500 Timer1", "32500 Timer1"},
            {"4040 Timer2", "7570 Timer2", "10000 Timer1", "12990 Timer2", "15000 Timer1", "18480 Timer2",
                "20000 Timer1", "22500 Timer5", "27500 Timer5", "32500 Timer5"},
            68},
        {"Timer3", {"4040 Timer2", "12990 Timer2", "18480 Timer2"}, {"8940 Timer3", "14390 Timer3", "19880 Timer3"},
            110},
        {"Timer4", {}, {"32500 Timer6"}, 6},
        {"Timer5", {"20000 Timer4"}, {"32500 Timer6"}, 125},
        {"Timer6", {"28000 Timer5"}, {"32500 Timer6"}, 45},
        {"Timer7", {"32500 Timer6"}, {}, 150},
    };
    for (const History& h : table) {
        SCOPED_TRACE(h.timer);
        // Switches are gathered from the ticks of all timers, because a timer is often switched by
        // another one. Each entry names the timer whose tick made the change, which may be the
        // timer itself, as with Timer2 at 4040.
        Lines on;
        Lines off;
        for (const auto& l : nominalTrace()) {
            Tick t = parse(l);
            for (const auto& change : split(t.changes)) {
                if (change == std::string(h.timer) + ".Enabled=True")
                    on.push_back(t.moment + " " + t.timer);
                if (change == std::string(h.timer) + ".Enabled=False")
                    off.push_back(t.moment + " " + t.timer);
            }
        }
        EXPECT_EQ(on, h.switchedOn);
        EXPECT_EQ(off, h.switchedOff);
        EXPECT_EQ(linesOf(nominalTrace(), h.timer).size(), h.ticks);
    }
}

TEST(TimerHistory, StoredTimersStartAtCreationTimer1First)
{
    // The form is looked at before the loop has run, so what is tested is the state right after
    // creation. At 5000 Timer1's second tick and Timer4's first fall due together, and the one
    // started first must come first.
    Story story;
    auto& f = *story.form;
    EXPECT_EQ(story.loop.origin(), 0);
    EXPECT_TRUE(f.Timer1->running());
    EXPECT_TRUE(f.Timer4->running());
    for (TTimer* t : {f.Timer2, f.Timer3, f.Timer5, f.Timer6, f.Timer7})
        EXPECT_FALSE(t->running()) << t->Name();
    EXPECT_EQ(momentsOf(linesAt(nominalTrace(), 5000)), (Lines{"5000", "5000"}));
    EXPECT_EQ(parse(linesAt(nominalTrace(), 5000)[1]).timer, "Timer4");
}

TEST(TimerHistory, Timer7EveryTenMillisecondsFrom32510)
{
    // The first tick comes one interval after the start at 32500, not at the start itself, so the
    // moments run from 32510 to 34000.
    Lines expected;
    for (int j = 1; j <= 150; ++j)
        expected.push_back(std::to_string(32500 + 10 * j));
    EXPECT_EQ(momentsOf(linesOf(nominalTrace(), "Timer7")), expected);
}

// Timers due at the same moment tick in the order in which they were started: Timer1 and Timer4 at
// creation, Timer5 at 20000, Timer6 at 28000. That is why all four appear in this order at 30000.
// Later expectations, such as which frame is drawn first, depend on it.
TEST(TimerHistory, OrderOfTicksDueTogether)
{
    struct Row {
        int moment;
        Lines timers;
    };
    std::vector<Row> table{
        {5000, {"Timer1", "Timer4"}},
        {10000, {"Timer1", "Timer4"}},
        {15000, {"Timer1", "Timer4"}},
        {20000, {"Timer1", "Timer4"}},
        {22500, {"Timer1", "Timer5"}},
        {25000, {"Timer1", "Timer4", "Timer5"}},
        {27500, {"Timer1", "Timer5"}},
        {30000, {"Timer1", "Timer4", "Timer5", "Timer6"}},
        {32500, {"Timer1", "Timer5", "Timer6"}},
    };
    // From 28100 on Timer5 and Timer6 share every moment. 30000 is left out because its row above
    // also holds Timer1 and Timer4, and the loop stops before 32500 for the same reason.
    for (int step = 28100; step <= 32400; step += 100)
        if (step != 30000)
            table.push_back({step, {"Timer5", "Timer6"}});
    for (const Row& row : table) {
        Lines timers;
        for (const auto& l : linesAt(nominalTrace(), row.moment))
            timers.push_back(parse(l).timer);
        EXPECT_EQ(timers, row.timers) << row.moment;
    }
}

// --- Walker shuttle -------------------------------------------------------------

const std::string rightTurn
    = "Image1.Left=344 Image1.Visible=False Image2.Visible=True Image2.Left=336 Timer3.Enabled=True "
      "Timer2.Enabled=False";
// Image2 still stands at its stored place before the first turn.
const std::string firstRightTurn
    = "Image1.Left=344 Image1.Visible=False Image2.Visible=True Timer3.Enabled=True Timer2.Enabled=False";
// Image2 goes from 336 in steps of 12 and reaches 96 on its twentieth, where it gives way to
// Image1 at 80. The walker's next step, by Timer2, therefore lands on 92.
const std::string leftTurn
    = "Image2.Left=96 Image2.Visible=False Image1.Left=80 Image1.Visible=True Timer2.Enabled=True "
      "Timer3.Enabled=False";

// Rebuilds all 178 ticks of Timer2 and Timer3 from two tables, runs of equal steps and single
// turns, and compares them line by line with the trace.
TEST(WalkerShuttle, EveryStepAndTurn)
{
    // Runs of steps every 70 ms; a run without a property is ticks on red.
    struct Steps {
        int from;
        int count;
        const char* timer;
        // Null for ticks that change nothing; first and step are then unused and the expected line
        // ends after the timer's name.
        const char* property;
        int first;
        int step;
    };
    // A run that follows a stop goes on from the last place. Timer2's run from 9010 ends at 92 +
    // 14 * 12 = 260 at 9990, red stops it at 10000, and the run from 12570 begins at 272.
    const std::vector<Steps> steps{
        {2570, 21, "Timer2", "Image1.Left", 92, 12},
        {4110, 13, "Timer3", "Image2.Left", 324, -12},
        {5020, 36, "Timer3", nullptr, 0, 0},
        {7540, 1, "Timer3", "Image2.Left", 168, -12},
        {7610, 19, "Timer3", "Image2.Left", 324, -12},
        {9010, 15, "Timer2", "Image1.Left", 92, 12},
        {12570, 6, "Timer2", "Image1.Left", 272, 12},
        {13060, 19, "Timer3", "Image2.Left", 324, -12},
        {14460, 8, "Timer2", "Image1.Left", 92, 12},
        {17570, 13, "Timer2", "Image1.Left", 188, 12},
        {18550, 19, "Timer3", "Image2.Left", 324, -12},
        {19950, 1, "Timer2", "Image1.Left", 92, 12},
    };
    struct Turn {
        int moment;
        const char* timer;
        std::string changes;
    };
    // A right turn comes with the step from 332 to 344. At 7570 the hidden Image1 still stands at
    // 344, so its next step takes it to 356 and triggers the turn once more, sending Image2 from
    // 168 back to 336.
    const std::vector<Turn> turns{
        {4040, "Timer2", firstRightTurn},
        // Green while walking left: the hidden walker's step turns him again.
        {7570, "Timer2", "Image1.Left=356 Image2.Left=336 Timer2.Enabled=False"},
        {8940, "Timer3", leftTurn},
        {12990, "Timer2", rightTurn},
        {14390, "Timer3", leftTurn},
        {18480, "Timer2", rightTurn},
        {19880, "Timer3", leftTurn},
    };
    std::vector<std::pair<int, std::string>> expected;
    for (const Steps& run : steps) {
        for (int i = 0; i < run.count; ++i) {
            std::string changes;
            if (run.property)
                changes = std::string(run.property) + "=" + std::to_string(run.first + i * run.step);
            expected.emplace_back(run.from + 70 * i, line(run.from + 70 * i, run.timer, changes));
        }
    }
    for (const Turn& turn : turns)
        expected.emplace_back(turn.moment, line(turn.moment, turn.timer, turn.changes));
    // Steps and turns come from separate tables and must be merged by time. The number is kept
    // beside the text for this, since as text "10000" would sort before "2570".
    std::stable_sort(expected.begin(), expected.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    Lines expectedLines;
    for (const auto& e : expected)
        expectedLines.push_back(e.second);

    // Both timers go into one list, so the way their ticks alternate is checked as well as each
    // timer's own sequence.
    Lines actual;
    for (const auto& l : nominalTrace()) {
        const std::string timer = parse(l).timer;
        if (timer == "Timer2" || timer == "Timer3")
            actual.push_back(l);
    }
    EXPECT_EQ(actual, expectedLines);
}

TEST(WalkerShuttle, PlacesWhenTheQuarrelTicks)
{
    struct Row {
        int moment;
        // A pointer to a member, so the table can name a picture before any form exists; it is
        // applied to the form in the loop below.
        TImage* TForm1::*shown;
        int left;
    };
    // Each place is the last step made before the moment. At 5000 Image2 has made 13 steps since
    // its turn, 336 - 13 * 12 = 180. The last row is one millisecond before Timer4 hides the
    // walker.
    const std::vector<Row> table{
        {5000, &TForm1::Image2, 180},
        {10000, &TForm1::Image1, 260},
        {12569, &TForm1::Image1, 260}, // standing through the red phase
        {15000, &TForm1::Image1, 176},
        {19999, &TForm1::Image1, 92},
    };
    Story story;
    auto& f = *story.form;
    for (const Row& row : table) {
        SCOPED_TRACE(row.moment);
        story.runUntil(row.moment);
        TImage* shown = f.*row.shown;
        TImage* other = shown == f.Image1 ? f.Image2 : f.Image1;
        EXPECT_TRUE(shown->Visible());
        EXPECT_FALSE(other->Visible());
        EXPECT_EQ(shown->Left(), row.left);
        EXPECT_EQ(shown->Top(), 136);
    }
    // Off the road at 20000; both pictures stay hidden where they were.
    story.runUntil(32499);
    // 32499 is one millisecond before Timer6's last tick, which shows Image2 again and moves it to
    // 80.
    EXPECT_FALSE(f.Image1->Visible());
    EXPECT_FALSE(f.Image2->Visible());
    EXPECT_EQ(f.Image1->Left(), 92);
    EXPECT_EQ(f.Image2->Left(), 96);
    EXPECT_TRUE(f.Image5->Visible());
}

// Enabling a timer that is already enabled must not restart it. The turn at 7570 falls between two
// ticks of Timer3; a restart there would put the next tick at 7640, but it has to stay at 7610,
// one interval after 7540.
TEST(WalkerShuttle, ReenabledTimer3KeepsItsSchedule)
{
    Lines moments;
    for (const auto& l : linesOf(nominalTrace(), "Timer3")) {
        const double t = std::stod(parse(l).moment);
        if (t >= 7500 && t <= 7700)
            moments.push_back(parse(l).moment);
    }
    EXPECT_EQ(moments, (Lines{"7540", "7610", "7680"}));
}

TEST(WalkerShuttle, Timer2NeverTicksAfterTheQuarrelBegins)
{
    // The limit is strict: at 20000 itself Timer1 turns the signal red and stops Timer2, whose
    // last tick was at 19950.
    for (const auto& l : linesOf(nominalTrace(), "Timer2"))
        EXPECT_LT(std::stod(parse(l).moment), 20000) << l;
    // These are the moments, 70 ms after each late green, at which Timer2 would tick if Timer5 had
    // not switched it off within the same moment.
    for (int moment : {22570, 27570, 32570})
        for (const auto& l : linesAt(nominalTrace(), moment))
            EXPECT_NE(parse(l).timer, "Timer2") << l;
}

// --- Quarrel and motorcycle -------------------------------------------------------

TEST(Quarrel, FourthTickSendsTheWalkerOffAndStartsTheCharge)
{
    // The counter rises on each tick, while pictures change only on the second to fourth. At 20000
    // only Image1 is listed as hidden, because Image2 has been hidden since the left turn at
    // 19880. Timer5 starts here, so its first tick is at 20100.
    const Lines expected{
        "5000 Timer4 Timer4Ticks=1",
        "10000 Timer4 Timer4Ticks=2 Label1.Visible=True Image4.Visible=True Image3.Visible=False",
        "15000 Timer4 Timer4Ticks=3 Label1.Visible=False Label2.Visible=True Image3.Visible=True Image4.Visible=False",
        "20000 Timer4 Timer4Ticks=4 Image5.Visible=True Label3.Visible=True Image1.Visible=False Timer5.Enabled=True",
        "25000 Timer4 Timer4Ticks=5",
        "30000 Timer4 Timer4Ticks=6",
    };
    EXPECT_EQ(linesOf(nominalTrace(), "Timer4"), expected);
}

TEST(Quarrel, CounterStaysAtSix)
{
    // 4999 is just before the first tick. 36000 lies beyond 35000, where a seventh tick would fall
    // if Timer6 had not stopped Timer4 at 32500.
    Story story;
    story.runUntil(4999);
    EXPECT_EQ(prechod::Timer4Ticks, 0);
    story.runUntil(36000);
    EXPECT_EQ(prechod::Timer4Ticks, 6);
}

// Hears only the counter's changes.
struct CounterChanges final : ChangeObserver {
    void propertyChanged(const TComponent&, const PropertyChange&) override {}
    void counterChanged(std::string_view name, std::int32_t value) override
    {
        // The name arrives as a view and is copied into a string, because the list is read after
        // the call has ended.
        heard.push_back(std::string(name) + "=" + std::to_string(value));
    }
    Lines heard;
};

// The counter outlives every form: once a form is gone, a change is
// reported through the form whose handler made it, never the one gone.
TEST(Quarrel, CounterReportsThroughTheFormThatIsAlive)
{
    // Declared outside the block so that it outlives the story and can still be read at the end.
    // The story stops before Timer4's first tick at 5000, so nothing may be heard here, neither
    // during its life nor after it.
    CounterChanges first;
    {
        Story story(0, 96, &first);
        story.runUntil(4999);
    }
    // Built directly, as the loader's tests build one; its first tick reads
    // no field, so it needs no scene description.
    CounterChanges second;
    TForm1 form({.observer = &second});
    // Calls the handler directly, without a loop or a running timer. The expected value 1 also
    // means that counting starts again from zero, though an earlier test in the same process may
    // have left the counter at 6.
    form.Timer4Timer(nullptr);
    EXPECT_EQ(first.heard, Lines{}) << "reported through a form that is gone";
    EXPECT_EQ(second.heard, Lines{"Timer4Ticks=1"});
}

struct NumberedTick {
    // Counted from one, so the matching line has index n - 1.
    int n; // the timer's n-th tick
    int moment;
    std::string changes;
};

// Compares chosen ticks of one timer with their whole lines, moment included. A failed ASSERT
// leaves only this function, so a trace that is too short is reported without reading past its
// end, and the calling test goes on.
void expectTicks(const std::string& timer, const std::vector<NumberedTick>& table)
{
    const Lines lines = linesOf(nominalTrace(), timer);
    for (const NumberedTick& row : table) {
        ASSERT_LE(static_cast<std::size_t>(row.n), lines.size()) << timer;
        EXPECT_EQ(lines[row.n - 1], line(row.moment, timer, row.changes)) << timer << " tick " << row.n;
    }
}

TEST(ChargeAndMotorcycle, KeyTicksOfTimer5)
{
    // Once the old man is knocked down, a Timer5 tick that finds Image6 hidden shows it and hides
    // it again before returning. Both changes stand in the line, though Image6 is hidden again by
    // the end of the tick.
    const std::string flash = "Image6.Visible=True ";
    const std::string knockedDownAgain = " Image6.Visible=False Label4.Visible=True Label5.Visible=True "
                                         "Image8.Visible=True";
    // The jump at the 82nd tick comes from Timer6. Its tick at 28100 puts Image6 back to 176, 120
    // and leaves it visible, so each later Timer5 tick moves it by -8 and -5 to 168, 115. Until
    // the 97th tick Image6 is already visible and no showing is listed. From the 98th Timer6
    // leaves it hidden but Label4 visible, so the showing returns and Label4 drops out.
    expectTicks("Timer5",
        {
            {1, 20100,
                "Label2.Visible=False Image3.Visible=False Image6.Visible=True Image6.Left=392 Image6.Top=283 "
                "Image7.Visible=True Image7.Top=-91"},
            {2, 20200, "Image6.Left=384 Image6.Top=278 Image7.Top=-86"},
            {25, 22500, "Timer2.Enabled=False Image6.Left=200 Image6.Top=163 Image7.Top=29"},
            {27, 22700, "Image6.Left=184 Image6.Top=153 Image7.Top=39"},
            {28, 22800,
                "Image6.Left=176 Image6.Top=148 Image7.Top=44 Image6.Visible=False Label3.Visible=False "
                "Label4.Visible=True Label5.Visible=True Image8.Visible=True"},
            {29, 22900, flash + "Image6.Left=168 Image6.Top=143 Image7.Top=49 Image6.Visible=False"},
            {75, 27500, "Timer2.Enabled=False " + flash + "Image6.Left=-200 Image6.Top=-87 Image7.Top=279 "
                        "Image6.Visible=False"},
            {79, 27900, flash + "Image6.Left=-232 Image6.Top=-107 Image7.Top=299 Image6.Visible=False"},
            {80, 28000,
                flash + "Image6.Left=-240 Image6.Top=-112 Image7.Top=304 Image6.Visible=False Timer6.Enabled=True"},
            {81, 28100, flash + "Image6.Left=-248 Image6.Top=-117 Image7.Top=309 Image6.Visible=False"},
            {82, 28200, "Image6.Left=168 Image6.Top=115 Image7.Top=314" + knockedDownAgain},
            {97, 29700, "Image6.Left=168 Image6.Top=115 Image7.Top=389" + knockedDownAgain},
            {98, 29800,
                flash + "Image6.Left=168 Image6.Top=115 Image7.Top=394 Image6.Visible=False Label5.Visible=True "
                        "Image8.Visible=True"},
            {100, 30000,
                flash + "Image6.Left=168 Image6.Top=115 Image7.Top=404 Image6.Visible=False Label5.Visible=True "
                        "Image8.Visible=True"},
            {125, 32500,
                "Timer2.Enabled=False " + flash
                    + "Image6.Left=168 Image6.Top=115 Image7.Top=529 Image6.Visible=False Label5.Visible=True "
                      "Image8.Visible=True"},
        });
}

TEST(ChargeAndMotorcycle, PathsOfTheOldManAndTheMotorcycle)
{
    // The number of lines is checked first because the loop reads all 125 by index.
    const Lines lines = linesOf(nominalTrace(), "Timer5");
    ASSERT_EQ(lines.size(), 125u);
    for (int n = 1; n <= 125; ++n) {
        SCOPED_TRACE(n);
        const Tick t = parse(lines[n - 1]);
        EXPECT_EQ(t.moment, std::to_string(20000 + 100 * n));
        const Lines changes = split(t.changes);
        auto has = [&](const std::string& c) { return std::find(changes.begin(), changes.end(), c) != changes.end(); };
        // One formula holds from -91 on the first tick to 529 on the last, since only Timer5 moves
        // the motorcycle.
        EXPECT_TRUE(has("Image7.Top=" + std::to_string(-96 + 5 * n)));
        // The straight path ends with the 81st tick at 28100. In the same moment, but after it,
        // Timer6 ticks for the first time and starts setting Image6 back.
        if (n <= 81) {
            EXPECT_TRUE(has("Image6.Left=" + std::to_string(400 - 8 * n)));
            EXPECT_TRUE(has("Image6.Top=" + std::to_string(288 - 5 * n)));
        }
        // Drawn up to the 27th tick; from the 28th shown and hidden in the same call.
        EXPECT_EQ(has("Image6.Visible=False"), n >= 28);
    }
}

TEST(ChargeAndMotorcycle, StatesAtTheirMoments)
{
    struct Row {
        int moment;
        int image6Left, image6Top;
        bool image6Visible;
        int image7Top;
        // Stands for the whole knocked-down scene: Label4 and Label5 must match it and Label3 must
        // be its opposite. That holds only up to 28000, because from 28100 Timer6 hides these
        // elements again at each tick.
        bool image8Visible;
        bool timer6Running;
    };
    const std::vector<Row> table{
        {20100, 392, 283, true, -91, false, false},
        {22700, 184, 153, true, 39, false, false},
        {22800, 176, 148, false, 44, true, false},
        {27900, -232, -107, false, 299, true, false},
        {28000, -240, -112, false, 304, true, true},
    };
    Story story;
    auto& f = *story.form;
    for (const Row& row : table) {
        SCOPED_TRACE(row.moment);
        story.runUntil(row.moment);
        EXPECT_EQ(f.Image6->Left(), row.image6Left);
        EXPECT_EQ(f.Image6->Top(), row.image6Top);
        EXPECT_EQ(f.Image6->Visible(), row.image6Visible);
        EXPECT_EQ(f.Image7->Top(), row.image7Top);
        EXPECT_TRUE(f.Image7->Visible());
        EXPECT_EQ(f.Image8->Visible(), row.image8Visible);
        EXPECT_EQ(f.Label4->Visible(), row.image8Visible);
        EXPECT_EQ(f.Label5->Visible(), row.image8Visible);
        EXPECT_EQ(f.Label3->Visible(), !row.image8Visible);
        EXPECT_EQ(f.Timer6->Enabled(), row.timer6Running);
        EXPECT_FALSE(f.Image3->Visible());
        EXPECT_FALSE(f.Label2->Visible());
    }
}

// --- Car and ending -------------------------------------------------------------

TEST(CarAndEnding, KeyTicksOfTimer6)
{
    // Timer5 shows these three again just before each Timer6 tick of the same moment, so the
    // hiding is a real change each time and appears in all 45 lines.
    const std::string hideKnockedDown = "Label4.Visible=False Label5.Visible=False Image8.Visible=False ";
    // Also listed each time, because Timer5 has just moved Image6 to 168, 115 and hidden it.
    const std::string standUp = " Image6.Visible=True Image6.Left=176 Image6.Top=120";
    const std::string runOver = " Image6.Visible=False Label6.Visible=False Label4.Visible=True";
    // Tick 17 does not list Label6 as shown, as it is still visible from the first tick; it is
    // hidden there, so every line from 18 on shows it and hides it again. The last tick hides
    // Label4 right after showing it, starts Timer7 and stops Timer6 along with Timer1, Timer5 and
    // Timer4.
    expectTicks("Timer6",
        {
            {1, 28100, "Label6.Visible=True " + hideKnockedDown + "Image9.Visible=True Image9.Top=-134" + standUp},
            {2, 28200, hideKnockedDown + "Image9.Top=-124" + standUp},
            {16, 29600, hideKnockedDown + "Image9.Top=16" + standUp},
            {17, 29700,
                hideKnockedDown + "Image9.Top=26" + standUp
                    + " Image6.Visible=False Image10.Visible=True Label6.Visible=False Label4.Visible=True"},
            {18, 29800, "Label6.Visible=True " + hideKnockedDown + "Image9.Top=36" + standUp + runOver},
            {44, 32400, "Label6.Visible=True " + hideKnockedDown + "Image9.Top=296" + standUp + runOver},
            {45, 32500,
                "Label6.Visible=True " + hideKnockedDown + "Image9.Top=306" + standUp + runOver
                    + " Label4.Visible=False Timer7.Enabled=True Image5.Visible=False Image2.Visible=True "
                      "Image2.Left=80 Timer6.Enabled=False Timer1.Enabled=False Timer5.Enabled=False "
                      "Timer4.Enabled=False"},
        });
}

TEST(CarAndEnding, KeyTicksOfTimer7)
{
    // Timer7 goes on from where Timer6 left things: on tick k Image9 is at 306 + 100k, Image2 at
    // 80 - 5k and Image11 at -752 + 8k. Ticks 131 to 133 surround the one that shows Label7, when
    // Image11 reaches 304; it must be listed just once.
    expectTicks("Timer7",
        {
            {1, 32510, "Image9.Top=406 Image2.Left=75 Image11.Visible=True Image11.Top=-744"},
            {2, 32520, "Image9.Top=506 Image2.Left=70 Image11.Top=-736"},
            {34, 32840, "Image9.Top=3706 Image2.Left=-90 Image11.Top=-480"},
            {131, 33810, "Image9.Top=13406 Image2.Left=-575 Image11.Top=296"},
            {132, 33820, "Image9.Top=13506 Image2.Left=-580 Image11.Top=304 Label7.Visible=True"},
            {133, 33830, "Image9.Top=13606 Image2.Left=-585 Image11.Top=312"},
            {150, 34000, "Image9.Top=15306 Image2.Left=-670 Image11.Top=448"},
        });
}

TEST(CarAndEnding, CarPathAndRunOver)
{
    // On tick m the car stands at -144 + 10m, so it reaches 26 on the 17th. Label6 being hidden
    // marks the run-over, and it must be found on each tick from then on and on none before.
    const Lines lines = linesOf(nominalTrace(), "Timer6");
    ASSERT_EQ(lines.size(), 45u);
    for (int m = 1; m <= 45; ++m) {
        const Lines changes = split(parse(lines[m - 1]).changes);
        EXPECT_NE(std::find(changes.begin(), changes.end(), "Image9.Top=" + std::to_string(-144 + 10 * m)),
            changes.end())
            << m;
        const bool runOver = std::find(changes.begin(), changes.end(), "Label6.Visible=False") != changes.end();
        EXPECT_EQ(runOver, m >= 17) << m;
    }
}

TEST(CarAndEnding, EndState)
{
    Story story;
    story.runUntil(34000);
    auto& f = *story.form;
    std::vector<std::string> running;
    for (TTimer* t : {f.Timer1, f.Timer2, f.Timer3, f.Timer4, f.Timer5, f.Timer6, f.Timer7})
        if (t->Enabled())
            running.push_back(t->Name());
    EXPECT_EQ(running, std::vector<std::string>{"Timer7"});
    EXPECT_TRUE(f.Timer7->running());

    std::vector<std::string> visible;
    // rfind with position 0 tests only for a prefix, which leaves the shapes out. Visible says
    // nothing about being within view: Image9 and Image2 are still expected although they have
    // moved to 15306 and -670.
    for (auto* e : f.elements())
        if (e->Visible() && e->Name().rfind("Shape", 0) != 0)
            visible.push_back(e->Name());
    EXPECT_EQ(visible, (std::vector<std::string>{"Image2", "Image7", "Image10", "Image9", "Image11", "Label7"}));

    EXPECT_EQ(f.Shape12->BrushColor(), clBlack);
    EXPECT_EQ(f.Shape13->BrushColor(), clGreen);
    EXPECT_EQ(f.Shape14->BrushColor(), clGreen);
    EXPECT_EQ(f.Shape15->BrushColor(), clBlack);
    EXPECT_EQ(f.Image10->Left(), 152);
    EXPECT_EQ(f.Image10->Top(), 184);
    EXPECT_EQ(f.Label7->box(), (Rect{0, 0, 536, 403}));
    // Where Timer5's 125th tick left it, -96 + 5 * 125; Timer5 is stopped in the same moment and
    // nothing moves the motorcycle afterwards.
    EXPECT_EQ(f.Image7->Top(), 529);
    EXPECT_EQ(f.Image2->Top(), 136);
    EXPECT_EQ(prechod::Timer4Ticks, 6);
}

// --- Two frames at every step of the car ----------------------------------------

// What a frame shows of the elements that change while Timer5 and Timer6 both run.
struct FrameState {
    std::string visible; // in drawing order
    int carTop;          // INT_MIN while the car is hidden
    int motorcycleTop;
    // Compares all three members; the final comparison in TwoFramesAtEveryStep depends on it.
    bool operator==(const FrameState&) const = default;
};

// Lets a failed comparison print the state in readable form. It stands in the same namespace as
// FrameState so that the test library can find it.
std::ostream& operator<<(std::ostream& out, const FrameState& s)
{
    return out << "[" << s.visible << "] car " << s.carTop << " motorcycle " << s.motorcycleTop;
}

FrameState frameState(const prechod::TForm1& f)
{
    FrameState s;
    // This list, not the form, decides the order of names in visible, so the expected strings must
    // follow it. The element type is spelled out because the images and labels have different
    // pointer types, from which no common type would be deduced.
    for (TControl* e : std::initializer_list<TControl*>{f.Image2, f.Image5, f.Image6, f.Label4, f.Label5, f.Image8, f.Label6, f.Image10, f.Label7}) {
        if (!e->Visible())
            continue;
        if (!s.visible.empty())
            s.visible += ' ';
        s.visible += e->Name();
    }
    s.carTop = f.Image9->Visible() ? f.Image9->Top() : INT_MIN;
    s.motorcycleTop = f.Image7->Top();
    return s;
}

TEST(CarAndEnding, TwoFramesAtEveryStep)
{
    // One row covers a range of Timer6's ticks. Timer5 and Timer6 fall due together, and each must
    // get a frame of its own: first the knocked-down scene by Timer5, then Timer6's version of it.
    struct Row {
        int firstStep, lastStep;
        const char* afterTimer5;
        const char* afterTimer6;
    };
    const std::vector<Row> table{
        {1, 1, "Image5 Label4 Label5 Image8", "Image5 Image6 Label6"},
        {2, 16, "Image5 Label4 Label5 Image8 Label6", "Image5 Image6 Label6"},
        {17, 17, "Image5 Label4 Label5 Image8 Label6", "Image5 Label4 Image10"},
        {18, 44, "Image5 Label4 Label5 Image8 Image10", "Image5 Label4 Image10"},
        {45, 45, "Image5 Label4 Label5 Image8 Image10", "Image2 Image10"},
    };

    struct Drawn {
        std::string tick;
        FrameState state;
        // Set later by the redraw hook; it stays false for a tick after which nothing was drawn.
        bool redrawn = false;
    };
    Story story;
    auto& f = *story.form;
    // The hooks are set only after this run, so the ticks at 28000 are not collected and the list
    // begins with 28100.
    story.runUntil(28000);
    std::vector<Drawn> drawn;
    story.hooks.afterTick = [&](app::Time t, TTimer& timer) {
        drawn.push_back({app::formatMs(t) + " " + timer.Name(), frameState(f)});
        // The standing old man and the walker are only ever seen in one place.
        if (f.Image6->Visible()) {
            EXPECT_EQ(std::make_pair(f.Image6->Left(), f.Image6->Top()), std::make_pair(176, 120)) << drawn.back().tick;
        }
        if (f.Image2->Visible()) {
            EXPECT_EQ(std::make_pair(f.Image2->Left(), f.Image2->Top()), std::make_pair(80, 136)) << drawn.back().tick;
        }
    };
    story.hooks.afterRedraw = [&](app::Time, std::span<const Rect>) {
        ASSERT_FALSE(drawn.empty());
        // A redraw follows the tick that caused it, so it is credited to the latest entry. Were
        // the frames of two ticks merged into one, the first of them would be left without a
        // redraw and the test would fail.
        drawn.back().redrawn = true;
    };
    story.runUntil(32500);

    std::vector<Drawn> expected;
    for (const Row& row : table) {
        for (int m = row.firstStep; m <= row.lastStep; ++m) {
            const int moment = 28000 + 100 * m;
            // Timer5 made its 80th tick at 28000, so step m of the car is its tick 80 + m. For m =
            // 1 this gives -96 + 5 * 81 = 309.
            const int motorcycle = -96 + 5 * (80 + m);
            // Timer1 and Timer4 started earlier and come before the pair. Timer4's fifth and later
            // ticks change only the counter, so no redraw is expected after it. The states are
            // left empty because the loop below does not compare them.
            if (moment == 30000) {
                expected.push_back({"30000 Timer1", {}, true});
                expected.push_back({"30000 Timer4", {}, false});
            }
            if (moment == 32500)
                expected.push_back({"32500 Timer1", {}, true});
            // When Timer5 ticks, the car still stands where Timer6 left it one step earlier: at
            // -134 for m = 2, and still hidden for m = 1.
            expected.push_back({std::to_string(moment) + " Timer5",
                {row.afterTimer5, m == 1 ? INT_MIN : -144 + 10 * (m - 1), motorcycle}, true});
            expected.push_back({std::to_string(moment) + " Timer6", {row.afterTimer6, -144 + 10 * m, motorcycle}, true});
        }
    }
    // Checked first because the loop reads both lists by the same index.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(expected[i].tick);
        EXPECT_EQ(drawn[i].tick, expected[i].tick);
        EXPECT_EQ(drawn[i].redrawn, expected[i].redrawn);
        // Timer1's and Timer4's ticks only change lamps and the counter.
        if (expected[i].tick.find("Timer5") != std::string::npos || expected[i].tick.find("Timer6") != std::string::npos) {
            EXPECT_EQ(drawn[i].state, expected[i].state);
        }
    }
}

TEST(CarAndEnding, RedLampsDrawnBetweenTheTwoTicksAt5000)
{
    Story story;
    // Stops one millisecond before Timer3's tick at 4950, so the log has a redraw under the green
    // signal to set against the red one.
    story.runUntil(4949);
    Lines log;
    story.hooks.afterTick = [&](app::Time t, TTimer& timer) { log.push_back(app::formatMs(t) + " " + timer.Name()); };
    story.hooks.afterRedraw = [&](app::Time t, std::span<const Rect>) {
        // Reads a point of the drawn frame rather than a property, so it shows what had been drawn
        // by then. The red must be there before Timer4 ticks in the same moment; drawing once
        // after both ticks would put the redraw last.
        log.push_back(app::formatMs(t) + " redraw " + (story.frame.color(140, 232) == clRed ? "red" : "not red"));
    };
    story.runUntil(5000);
    EXPECT_EQ(log, (Lines{"4950 Timer3", "4950 redraw not red", "5000 Timer1", "5000 redraw red", "5000 Timer4"}));
}

// --- A coarse clock ------------------------------------------------------------

// Intervals rounded up to whole multiples of 15.625 ms, as a coarse platform
// timer gives them.
const Lines& coarseTrace()
{
    // Times are counted in nanoseconds, so 15'625'000 is 15.625 ms. The story runs slower on this
    // clock and shows Label7 only at 35734.375, so the nominal 34000 ms would be too short.
    static const Lines lines = [] {
        TracedStory traced(15'625'000);
        traced.story.runUntil(36000);
        return traced.lines;
    }();
    return lines;
}

TEST(CoarseClock, KeyMoments)
{
    struct Row {
        const char* change;
        const char* timer;
        const char* moment;
    };
    // The moments are the nominal tick numbers times the rounded intervals. 70 ms becomes 5 *
    // 15.625 = 78.125, so the 22nd tick of Timer2 falls at 2500 + 22 * 78.125 = 4218.75. 100 ms
    // becomes 109.375, and Timer5's 28th tick falls at 20000 + 28 * 109.375 = 23062.5. 5000 ms is
    // already a whole multiple and stays as it is.
    const std::vector<Row> table{
        {"Image1.Visible=False", "Timer2", "4218.75"}, // the first right turn
        {"Timer5.Enabled=True", "Timer4", "20000"},
        {"Image8.Visible=True", "Timer5", "23062.5"}, // knocked down
        {"Timer6.Enabled=True", "Timer5", "28750"},
        {"Image10.Visible=True", "Timer6", "30609.375"}, // run over
        {"Timer7.Enabled=True", "Timer6", "33671.875"},
        {"Label7.Visible=True", "Timer7", "35734.375"},
    };
    for (const Row& row : table) {
        Tick t = parse(firstWith(coarseTrace(), row.change));
        EXPECT_EQ(t.moment, row.moment) << row.change;
        EXPECT_EQ(t.timer, row.timer) << row.change;
    }
}

TEST(CoarseClock, WalkerWaitsOutTheRedAt228)
{
    Story story(15'625'000);
    auto& f = *story.form;
    story.runUntil(5000);
    EXPECT_TRUE(f.Image2->Visible());
    // Nine steps from 336. Timer3's tenth tick after the turn falls due at exactly 5000, but
    // Timer1 was started earlier, goes first and turns the signal red, so that step is not made.
    EXPECT_EQ(f.Image2->Left(), 228);
    EXPECT_EQ(f.Shape14->BrushColor(), clBlack);
    story.runUntil(7499);
    EXPECT_EQ(f.Image2->Left(), 228);
    // Timer3 goes on ticking through the red phase without a step.
    for (const auto& l : linesOf(coarseTrace(), "Timer3")) {
        const double t = std::stod(parse(l).moment);
        // Both limits are strict. Timer3 is also due at exactly 7500, 42 intervals of 78.125 after
        // 4218.75, and by then Timer1 has already turned the signal green.
        if (t > 5000 && t < 7500) {
            EXPECT_EQ(parse(l).changes, "") << l;
        }
    }
}

TEST(CoarseClock, SameTickCountsAsTheNominalStory)
{
    // Every timer keeps its own sequence of events; only Timer7 runs on for
    // longer within the window watched.
    struct Row {
        const char* timer;
        std::size_t ticks;
    };
    // Timer6's last tick comes at 33671.875 instead of 32500, still before 35000, when Timer1 and
    // Timer4 would next be due, so their counts stay at 13 and 6.
    for (Row row : std::vector<Row>{{"Timer1", 13}, {"Timer4", 6}, {"Timer5", 125}, {"Timer6", 45}}) {
        EXPECT_EQ(linesOf(coarseTrace(), row.timer).size(), row.ticks) << row.timer;
    }
}

// Every showing and hiding, in order, apart from those of the walker's turns.
// Which of his two pictures the quarrel hides depends on the way he faced.
Lines showsAndHides(const Lines& trace, const std::string& until)
{
    Lines out;
    // The whole line is remembered, so the loop can stop once that tick has been handled and still
    // include its changes. If the change is not in the trace, last is empty, matches no line and
    // the whole trace is collected.
    const std::string last = firstWith(trace, until);
    for (const auto& l : trace) {
        Tick t = parse(l);
        if (t.timer == "Timer2" || t.timer == "Timer3")
            continue;
        for (const auto& change : split(t.changes)) {
            if (change.find(".Visible=") == std::string::npos)
                continue;
            const bool walkerHidden = change == "Image1.Visible=False" || change == "Image2.Visible=False";
            // Timer4 hides whichever picture was showing, Image1 in one trace and perhaps Image2
            // in another, so both are reduced to the same words.
            out.push_back(t.timer == "Timer4" && walkerHidden ? "walker hidden" : change);
        }
        if (l == last)
            break;
    }
    return out;
}

TEST(CoarseClock, ElementsShownAndHiddenInTheNominalOrder)
{
    const Lines nominal = showsAndHides(nominalTrace(), "Label7.Visible=True");
    const Lines coarse = showsAndHides(coarseTrace(), "Label7.Visible=True");
    // Two empty lists would be equal and prove nothing, and back() below needs at least one entry.
    ASSERT_FALSE(nominal.empty());
    EXPECT_EQ(nominal.back(), "Label7.Visible=True");
    EXPECT_EQ(coarse, nominal);
}

// --- The clock's rules on many clocks -------------------------------------------

// Replays a trace against the scheduling rules alone: every timer ticks at
// each moment of its schedule from its latest start while it is enabled, and
// never otherwise; ticks due together go in the order of their starts.
void expectScheduleRules(const Lines& trace, app::Duration granularity, app::Time until)
{
    // The state kept for one timer by this small model of the clock: its interval in milliseconds,
    // the next moment it is due, and a number that grows with each start and settles the order of
    // ticks due together.
    struct Timer {
        std::uint32_t interval = 0;
        bool running = false;
        app::Time nextDue = 0;
        std::uint64_t startOrder = 0;
    };
    // The intervals are written out here instead of being read from the form, so the check does
    // not depend on what it tests. A changed interval must be entered here as well.
    std::map<std::string, Timer> timers{{"Timer1", {2500}}, {"Timer2", {70}}, {"Timer3", {70}}, {"Timer4", {5000}},
        {"Timer5", {100}}, {"Timer6", {100}}, {"Timer7", {10}}};
    auto period = [granularity](std::uint32_t ms) {
        const app::Duration exact = app::milliseconds(ms);
        // Rounds up to a whole multiple: 70 ms at 15.625 ms gives 5 * 15.625 = 78.125, and an
        // exact multiple stays unchanged. Zero means no rounding and is handled apart, as it
        // cannot be divided by.
        return granularity == 0 ? exact : (exact + granularity - 1) / granularity * granularity;
    };
    std::uint64_t starts = 0;
    auto start = [&](Timer& timer, app::Time t) {
        timer.running = true;
        timer.nextDue = t + period(timer.interval);
        timer.startOrder = starts++;
    };
    // Timer1 must be started before Timer4 to get the lower number, because it goes first when
    // both are due.
    start(timers["Timer1"], 0);
    start(timers["Timer4"], 0);

    for (const auto& l : trace) {
        const Tick tick = parse(l);
        // The moment is read back from its text and compared exactly below, so the trace must give
        // it finely enough to restore the same nanosecond.
        const app::Time t = ms(std::stod(tick.moment));
        for (const auto& [name, timer] : timers) {
            // The trace has reached t, so a running timer with an earlier due moment has been
            // passed over.
            ASSERT_FALSE(timer.running && timer.nextDue < t) << name << " missed its tick at " << timer.nextDue
                                                             << " before " << l;
        }
        Timer& ticking = timers.at(tick.timer);
        ASSERT_TRUE(ticking.running) << "a stopped timer ticks: " << l;
        ASSERT_EQ(ticking.nextDue, t) << "off its schedule: " << l;
        for (const auto& [name, timer] : timers) {
            ASSERT_FALSE(timer.running && timer.nextDue == t && timer.startOrder < ticking.startOrder)
                << name << " was started earlier and is due too: " << l;
        }
        // Moved on before the changes are applied. If the tick itself starts this timer again,
        // start() then replaces the moment with one counted from t; in the opposite order the
        // interval would be added twice.
        ticking.nextDue += period(ticking.interval);
        for (const auto& change : split(tick.changes)) {
            const auto dot = change.find(".Enabled=");
            if (dot == std::string::npos)
                continue;
            // Only real changes are listed, so enabling a running timer leaves no entry here and
            // keeps both its schedule and its place in the order. A real start begins a new
            // schedule and puts the timer last among those due together.
            Timer& switched = timers.at(change.substr(0, dot));
            if (change.ends_with("True"))
                start(switched, t);
            else
                switched.running = false;
        }
    }
    // The loop above finds a missed tick only when a later line follows. This catches timers that
    // should still have ticked between the last line and the end of the run.
    for (const auto& [name, timer] : timers)
        EXPECT_FALSE(timer.running && timer.nextDue <= until) << name << " due at " << timer.nextDue << " unhandled";
}

TEST(ClockRules, HoldOnEveryClock)
{
    // The clocks range from exact to 50 ms, with some that do not divide the intervals evenly. At
    // 33.333333 ms three units fall just short of 100 ms, so Timer5 gets four, about 133.3 ms, and
    // the caption appears only at about 41200. That is why the run goes on to 45000.
    for (app::Duration granularity : {app::Duration{0}, app::milliseconds(1), app::Duration{7'000'000},
             app::Duration{15'625'000}, app::Duration{16'000'000}, app::Duration{33'333'333},
             app::milliseconds(50), app::Duration{499'999}}) {
        SCOPED_TRACE(granularity);
        TracedStory traced(granularity);
        traced.story.runUntil(45000);
        expectScheduleRules(traced.lines, granularity, ms(45000));
        // Whatever the clock, the story ends on its caption with Timer7 alone.
        auto& f = *traced.story.form;
        EXPECT_TRUE(f.Label7->Visible());
        EXPECT_TRUE(f.Image10->Visible());
        for (TTimer* t : {f.Timer1, f.Timer2, f.Timer3, f.Timer4, f.Timer5, f.Timer6})
            EXPECT_FALSE(t->Enabled()) << t->Name();
        EXPECT_TRUE(f.Timer7->Enabled());
        EXPECT_EQ(linesOf(traced.lines, "Timer5").size(), 125u);
        EXPECT_EQ(linesOf(traced.lines, "Timer6").size(), 45u);
    }
}

} // namespace

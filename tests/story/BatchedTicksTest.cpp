// Ticks that cannot be seen (the window hidden, or the picture final under
// "Happy End") are handled in batches: checked against the same story played
// with every tick on time, on a virtual clock, with window events arriving at
// chosen moments and every wake-up of the loop counted. The on-time run is a
// reference loop of this file's own (OnTimeStory), which shares with the
// program's loop only the scheduler and the renderer.
#include "Story.h"

#include "app/Scheduler.h"
#include "app/Trace.h"
#include "scene/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testing_support::ms;
using testing_support::sharedTextEngine;

namespace {

// A window on a virtual clock whose events arrive at given moments: a wait
// ends early at the next of them, as a real wait ends on a window event.
// Every wait is counted, with the moment it ended.
class ScriptedBackend final : public app::Backend {
public:
    explicit ScriptedBackend(app::Duration granularity)
        : m_inner(granularity)
    {
    }

    std::map<app::Time, app::WindowEvents> script;
    std::vector<app::Time> wakes; // the moments at which waits ended

    const app::Clock& clock() const override { return m_inner.clock(); }
    int pixelsPerInch() override { return 96; }
    void createWindow(const app::WindowRequest&) override {}
    void showWindow() override {}
    void hideWindow() override {}
    void destroyWindow() override {}
    bool terminationRequested() override { return false; }

    app::WindowEvents pollEvents() override
    {
        app::WindowEvents events;
        while (!script.empty() && script.begin()->first <= clock().now()) {
            const app::WindowEvents& e = script.begin()->second;
            events.closeRequested |= e.closeRequested;
            events.exposed |= e.exposed;
            if (e.resized)
                events.resized = e.resized;
            if (e.visible)
                events.visible = e.visible;
            script.erase(script.begin());
        }
        return events;
    }
    void waitUntil(std::optional<app::Time> deadline) override
    {
        if (!script.empty() && (!deadline || script.begin()->first < *deadline))
            m_inner.virtualClock().advanceTo(script.begin()->first);
        else
            m_inner.waitUntil(deadline);
        wakes.push_back(clock().now());
    }
    void present(const scene::FrameBuffer&, const scene::Region&) override {}
    void showError(const std::string& title, const std::string& text) override { errors.push_back(title + ": " + text); }
    std::vector<std::string> errors;

private:
    platform::headless::HeadlessBackend m_inner;
};

app::WindowEvents hidden(bool isHidden)
{
    app::WindowEvents e;
    e.visible = !isHidden;
    return e;
}

app::WindowEvents closeRequest()
{
    app::WindowEvents e;
    e.closeRequested = true;
    return e;
}

// Everything the handlers can change, and Timer4Ticks: equal strings, equal
// states.
std::string stateOf(const prechod::TForm1& form)
{
    std::ostringstream out;
    for (const scene::TControl* e : form.elements()) {
        out << e->Name() << ' ' << e->Left() << ',' << e->Top() << ',' << e->Visible();
        if (const auto* shape = dynamic_cast<const scene::TShape*>(e))
            out << ',' << shape->BrushColor();
        out << '\n';
    }
    for (const scene::TTimer* t : {form.Timer1, form.Timer2, form.Timer3, form.Timer4, form.Timer5, form.Timer6, form.Timer7})
        out << t->Name() << ' ' << t->Enabled() << '\n';
    out << "Timer4Ticks " << static_cast<std::int32_t>(prechod::Timer4Ticks) << '\n';
    return out.str();
}

// A run's trace, by due moments, kept whole or folded into a digest.
struct TraceLines {
    explicit TraceLines(bool keepLines)
        : keep(keepLines)
    {
    }
    void take(const std::string& line)
    {
        ++lineCount;
        for (unsigned char c : line + "\n")
            digest = (digest ^ c) * 1099511628211ull;
        if (keep)
            lines.push_back(line);
    }

    bool keep;
    std::vector<std::string> lines;
    std::uint64_t digest = 14695981039346656037ull;
    std::size_t lineCount = 0;
};

// The reference: Form1 with every tick handled at the moment it falls due,
// one at a time, each drawn before the next, as the nominal timeline has it
// and as the program's loop does while the window can be seen. A timer that
// a handler starts counts from the due moment of the tick being handled.
// The loop is this one's own, so that a fault in the program's loop cannot
// make its reference agree with it.
struct OnTimeStory final : scene::TimerService {
    OnTimeStory(app::Duration granularity, bool keepLines = true)
        : clock(granularity)
        , trace(keepLines)
        , recorder(app::formatMs, [this](const std::string& line) { trace.take(line); },
              app::TraceRecorder::Moment::Due)
        , owned(prechod::createForm1({.textEngine = &sharedTextEngine(), .timerService = this, .observer = &recorder}))
        , form(*owned)
    {
        frame.resize(form.currentClientWidth(), form.currentClientHeight(), scene::resolveColor(form.Color));
        form.invalidateAll();
        scene::redrawMarked(form, frame);
    }
    ~OnTimeStory() override { owned->destroyComponents(); }

    // Handles and draws every tick due at or before `t` ms after t = 0.
    bool runUntil(double t)
    {
        const app::Time limit = origin.value_or(0) + ms(t);
        for (std::optional<app::Time> next = scheduler.nextDue(); next && *next <= limit; next = scheduler.nextDue()) {
            clock.advanceTo(*next);
            const std::optional<app::Scheduler::Due> due = scheduler.takeDue(*next);
            const app::Tick tick{*due->timer, due->at, due->at, *origin};
            dispatching = due->at;
            recorder.tickBegins(tick);
            tick.timer.tick();
            recorder.tickEnds(tick);
            scene::redrawMarked(form, frame);
            dispatching.reset();
        }
        return true;
    }

    void startTimer(scene::TTimer& timer) override
    {
        const app::Time now = dispatching.value_or(clock.now());
        if (!origin)
            origin = now;
        scheduler.start(timer, clock.interval(timer.Interval()), now);
    }
    void stopTimer(scene::TTimer& timer) override { scheduler.stop(timer); }

    // In this order: the form, made last, starts its timers on the rest.
    platform::headless::VirtualClock clock;
    app::Scheduler scheduler;
    std::optional<app::Time> origin;      // t = 0: when the first timer started
    std::optional<app::Time> dispatching; // the due moment of the tick being handled
    TraceLines trace;
    app::TraceRecorder recorder;
    std::unique_ptr<prechod::TForm1> owned;
    prechod::TForm1& form;
    scene::FrameBuffer frame;
};

// Form1 on the scripted window, as the program plays it, with its trace,
// by due moments, kept whole (`keepLines`) or folded into a digest, and the
// frame captured at the first redraw at or after `captureFrom`.
struct ScriptedStory {
    ScriptedStory(app::Duration granularity, bool keepLines = true)
        : backend(granularity)
        , trace(keepLines)
        , recorder(app::formatMs, [this](const std::string& line) { trace.take(line); },
              app::TraceRecorder::Moment::Due)
        , session(backend, prechod::createForm1, {.textEngine = &sharedTextEngine(), .observer = &recorder})
        , form(static_cast<prechod::TForm1&>(session.form()))
    {
        session.loop().addObserver(recorder);
        session.loop().addObserver(hooks);
        hooks.tickDue = [this](app::Time due, app::Time handled, scene::TTimer&) {
            if (handled > due)
                ++late;
        };
        hooks.afterRedraw = [this](app::Time, std::span<const scene::Rect>) {
            const app::Time now = backend.clock().now() - session.origin();
            redrawMoments.push_back(now);
            if (captureFrom && now >= *captureFrom && !captured)
                captured = session.frame();
        };
    }

    // Plays until every tick due at or before `t` ms has been handled.
    bool runUntil(double t) { return session.loop().run(session.origin() + ms(t)); }
    void at(double t, app::WindowEvents e) { backend.script[session.origin() + ms(t)] = e; }
    // Wake-ups that ended within [from, to) ms after t = 0.
    std::vector<app::Time> wakesBetween(double from, double to) const
    {
        std::vector<app::Time> out;
        for (app::Time w : backend.wakes)
            if (w - session.origin() >= ms(from) && w - session.origin() < ms(to))
                out.push_back(w - session.origin());
        return out;
    }

    ScriptedBackend backend;
    TraceLines trace;
    app::TraceRecorder recorder;
    testing_support::LoopHooks hooks;
    app::StorySession session;
    prechod::TForm1& form;
    int late = 0; // ticks handled after they fell due
    std::vector<app::Time> redrawMoments;
    std::optional<app::Time> captureFrom;
    std::optional<scene::FrameBuffer> captured;
};

// Minimised during the story: the ticks are batched, and the trace, the
// state and the first picture after the restore are the on-time run's.
struct HiddenCase {
    const char* name;
    double granularityMs;
    double hideAt;
    double restoreAt;
};

class HiddenWindow : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenWindow, BatchedRunEqualsOnTimeRun)
{
    const HiddenCase c = GetParam();
    const app::Duration g = ms(c.granularityMs);
    const double end = 36000;

    std::optional<OnTimeStory> onTime(std::in_place, g);
    ASSERT_TRUE(onTime->runUntil(c.restoreAt));
    const scene::FrameBuffer onTimeAtRestore = onTime->frame;
    const std::string onTimeStateAtRestore = stateOf(onTime->form);
    ASSERT_TRUE(onTime->runUntil(end));
    // Timer4Ticks belongs to the unit, not the form: read before the next run.
    const std::string onTimeStateAtEnd = stateOf(onTime->form);
    const std::vector<std::string> onTimeLines = onTime->trace.lines;
    onTime.reset();

    ScriptedStory batched(g);
    batched.at(c.hideAt, hidden(true));
    batched.at(c.restoreAt, hidden(false));
    batched.captureFrom = ms(c.restoreAt);
    // The trace up to the restore, and the state, before anything is drawn.
    batched.hooks.afterRedraw = [&, first = true](app::Time, std::span<const scene::Rect>) mutable {
        const app::Time now = batched.backend.clock().now() - batched.session.origin();
        batched.redrawMoments.push_back(now);
        if (first && now >= ms(c.restoreAt)) {
            first = false;
            batched.captured = batched.session.frame();
            EXPECT_EQ(stateOf(batched.form), onTimeStateAtRestore);
        }
    };
    ASSERT_TRUE(batched.runUntil(end));

    ASSERT_FALSE(onTimeLines.empty());
    EXPECT_EQ(batched.trace.lines, onTimeLines);
    EXPECT_EQ(stateOf(batched.form), onTimeStateAtEnd);
    EXPECT_GT(batched.late, 0) << "no tick was batched";
    ASSERT_TRUE(batched.captured.has_value()) << "nothing drawn after the restore";
    EXPECT_TRUE(*batched.captured == onTimeAtRestore) << "the restored picture is not the on-time one";

    // Nothing drawn while hidden; the first redraw after it comes at the restore.
    for (app::Time t : batched.redrawMoments)
        EXPECT_FALSE(t > ms(c.hideAt) && t < ms(c.restoreAt)) << "drawn while hidden at " << app::formatMs(t);
    // Woken at most once a second while hidden (the hide and the restore
    // themselves are window events).
    const auto wakes = batched.wakesBetween(c.hideAt, c.restoreAt + 0.000001);
    ASSERT_FALSE(wakes.empty());
    for (std::size_t i = 1; i < wakes.size(); ++i)
        EXPECT_TRUE(wakes[i] - wakes[i - 1] >= app::EventLoop::kBatchPeriod || wakes[i] == ms(c.restoreAt))
            << "woke at " << app::formatMs(wakes[i - 1]) << " and " << app::formatMs(wakes[i]);
    EXPECT_LE(wakes.size(), static_cast<std::size_t>((c.restoreAt - c.hideAt) / 1000) + 2);
}

INSTANTIATE_TEST_SUITE_P(Story, HiddenWindow,
    ::testing::Values(HiddenCase{"nominal_5s_to_20s", 0, 5000, 20000},
        HiddenCase{"g15_625_between_ticks", 15.625, 5003.7, 20011.3},
        HiddenCase{"g16_across_the_crash", 16, 21000.25, 31234.5},
        HiddenCase{"through_happy_end", 0, 30000, 34500.5},
        HiddenCase{"one_tick_of_Timer7", 0, 33000.5, 33012.5}),
    [](const auto& info) { return std::string(info.param.name); });

// After "Happy End": batched once a second, and after an hour of it the
// trace (every tick's due moment and changes) and the state are the
// on-time run's.
TEST(BatchedTicks, AfterHappyEndAnHourEqualsOnTime)
{
    for (double g : {0.0, 15.625}) {
        SCOPED_TRACE(g);
        const double end = 35000 + 3600 * 1000;
        std::optional<OnTimeStory> onTime(std::in_place, ms(g), false);
        ASSERT_TRUE(onTime->runUntil(end));
        const std::string onTimeState = stateOf(onTime->form);
        const TraceLines onTimeTrace = onTime->trace;
        const scene::FrameBuffer onTimeFrame = onTime->frame;
        onTime.reset();
        ScriptedStory batched(ms(g), false);
        ASSERT_TRUE(batched.runUntil(end));

        EXPECT_EQ(batched.trace.lineCount, onTimeTrace.lineCount);
        EXPECT_EQ(batched.trace.digest, onTimeTrace.digest);
        EXPECT_EQ(stateOf(batched.form), onTimeState);
        EXPECT_TRUE(batched.session.frame() == onTimeFrame);

        // Timer7 alone ticks after the end, at every interval.
        const app::Duration interval = batched.backend.clock().interval(10);
        EXPECT_GT(batched.trace.lineCount, static_cast<std::size_t>(ms(3600 * 1000) / interval));
        const int ticksInAnHour = static_cast<int>(ms(3600 * 1000) / interval);
        EXPECT_GT(batched.late, ticksInAnHour * 9 / 10); // all but those due at a wake-up

        const auto wakes = batched.wakesBetween(36000, end);
        EXPECT_LE(wakes.size(), 3600u);
        EXPECT_GE(wakes.size(), 3000u);
        for (std::size_t i = 1; i < wakes.size(); ++i)
            ASSERT_GE(wakes[i] - wakes[i - 1], app::EventLoop::kBatchPeriod);
        EXPECT_TRUE(batched.backend.errors.empty());
    }
}

// The picture is final only while "Happy End" covers it. When something
// else shows (here a test hides the caption, which no handler does), the
// picture is drawn at once and the next tick comes on time; Timer7Timer
// shows the caption again, and the ticks are batched again.
TEST(BatchedTicks, PictureFinalOnlyUnderHappyEnd)
{
    ScriptedStory run(0);
    ASSERT_TRUE(run.runUntil(33810));
    EXPECT_FALSE(run.session.loop().pictureFinal());
    ASSERT_TRUE(run.runUntil(33820));
    EXPECT_TRUE(run.form.Label7->Visible());
    EXPECT_TRUE(run.session.loop().pictureFinal());

    ASSERT_TRUE(run.runUntil(40000));
    EXPECT_EQ(run.wakesBetween(34000, 40000).size(), 6u); // 34820, 35820, ... 39820

    run.form.Label7->setVisible(false);
    EXPECT_FALSE(run.session.loop().pictureFinal());
    std::vector<std::pair<app::Time, app::Time>> ticks; // due, handled
    run.hooks.tickDue = [&](app::Time due, app::Time handled, scene::TTimer&) { ticks.emplace_back(due, handled); };
    ASSERT_TRUE(run.runUntil(43000));
    EXPECT_NE(std::find(run.redrawMoments.begin(), run.redrawMoments.end(), ms(40000)), run.redrawMoments.end())
        << "the uncovered picture was not drawn at once";
    EXPECT_NE(std::find(run.redrawMoments.begin(), run.redrawMoments.end(), ms(40010)), run.redrawMoments.end())
        << "\"Happy End\" was not drawn again";
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().first, ticks.front().second) << "the first tick after it was not on time";
    EXPECT_TRUE(run.session.loop().pictureFinal());
    EXPECT_EQ(run.wakesBetween(40010.001, 43000).size(), 2u); // 41010, 42010
    EXPECT_EQ(ticks.size(), 300u);
}

// While the picture is final the window is still drawn when the window
// system asks (a resize or an exposure), at once.
TEST(BatchedTicks, FinalPictureStillServesWindowEvents)
{
    ScriptedStory run(0);
    app::WindowEvents resize;
    resize.resized = std::pair{600, 450};
    run.at(40000.5, resize);
    ASSERT_TRUE(run.runUntil(41000));
    ASSERT_FALSE(run.redrawMoments.empty());
    EXPECT_EQ(run.redrawMoments.back(), ms(40000.5));
    EXPECT_TRUE(run.session.loop().pictureFinal()) << "alClient \"Happy End\" follows the client area";
}

// A close request ends the loop at once, also in the middle of a batch
// wait: no tick due after the last wake-up is handled.
struct CloseCase {
    const char* name;
    double hideAt; // < 0: not hidden
    double closeAt;
};

class CloseDuringBatch : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseDuringBatch, EndsAtOnce)
{
    const CloseCase c = GetParam();
    ScriptedStory run(0);
    if (c.hideAt >= 0)
        run.at(c.hideAt, hidden(true));
    run.at(c.closeAt, closeRequest());
    app::Time lastDue = 0;
    int ticksAfterClose = 0;
    run.hooks.tickDue = [&](app::Time due, app::Time handled, scene::TTimer&) {
        lastDue = due - run.session.origin();
        if (handled - run.session.origin() >= ms(c.closeAt))
            ++ticksAfterClose;
    };
    EXPECT_FALSE(run.session.loop().run());
    EXPECT_EQ(run.backend.clock().now() - run.session.origin(), ms(c.closeAt)) << "woke later than the close";
    EXPECT_EQ(ticksAfterClose, 0);
    ASSERT_GE(run.backend.wakes.size(), 2u);
    const app::Time wakeBefore = run.backend.wakes[run.backend.wakes.size() - 2] - run.session.origin();
    EXPECT_LE(lastDue, wakeBefore);
    EXPECT_GT(ms(c.closeAt) - wakeBefore, ms(10)) << "the close did not come during a batch wait";
}

INSTANTIATE_TEST_SUITE_P(Story, CloseDuringBatch,
    ::testing::Values(CloseCase{"after_happy_end", -1, 40000.5}, CloseCase{"minimised", 12000, 15500.25}),
    [](const auto& info) { return std::string(info.param.name); });

// The form's word on the elements it keeps once shown ("Happy End"): over
// hours of ticks, on several clocks, no change is reported for one once it
// is shown, except that showing, and nothing about how it looks differs
// from the moment it was shown.
std::string lookOf(const scene::TControl& e)
{
    std::ostringstream out;
    out << e.Left() << ',' << e.Top() << ',' << e.Width() << ',' << e.Height() << ',' << e.Visible() << ','
        << e.isOpaque();
    if (const auto* label = dynamic_cast<const scene::TLabel*>(&e)) {
        const scene::FontKey f = label->fontKey();
        out << ',' << label->Caption() << ',' << label->Color() << ',' << label->Transparent() << ','
            << label->Font().Color << ',' << f.name << ',' << f.pixelHeight << ',' << f.bold << f.italic << f.underline;
    }
    if (const auto* shape = dynamic_cast<const scene::TShape*>(&e))
        out << ',' << shape->BrushColor() << ',' << shape->PenColor();
    return out.str();
}

class KeptWatch final : public scene::ChangeObserver, public app::LoopObserver {
public:
    explicit KeptWatch(const scene::TForm*& form)
        : m_form(form)
    {
    }

    void propertyChanged(const scene::TComponent& component, const scene::PropertyChange& change) override
    {
        const auto* element = dynamic_cast<const scene::TControl*>(&component);
        if (!element || !m_form || !m_form->keepsOnceShown(*element))
            return;
        const bool showing = change.prop == scene::Prop::Visible && std::get<bool>(change.value);
        if (looks.contains(element->Name()) || !showing)
            ++violations;
    }
    void counterChanged(std::string_view, std::int32_t) override {}

    void tickEnds(const app::Tick&) override
    {
        for (const scene::TControl* e : m_form->elements()) {
            if (!m_form->keepsOnceShown(*e) || !e->Visible())
                continue;
            const auto [it, first] = looks.try_emplace(e->Name(), lookOf(*e));
            if (!first && it->second != lookOf(*e))
                ++violations;
        }
    }

    std::map<std::string, std::string> looks; // as first seen shown
    int violations = 0;

private:
    const scene::TForm*& m_form;
};

TEST(KeptElements, NoHandlerChangesThemOverHours)
{
    struct Clock {
        double granularityMs;
        double hours;
    };
    for (const Clock clock : {Clock{0, 3}, Clock{15.625, 1}, Clock{16, 1}, Clock{7.5, 1}}) {
        SCOPED_TRACE(clock.granularityMs);
        const scene::TForm* form = nullptr;
        KeptWatch watch(form);
        platform::headless::HeadlessBackend backend(ms(clock.granularityMs));
        app::StorySession session(backend, prechod::createForm1, {.textEngine = &sharedTextEngine(), .observer = &watch});
        form = &session.form();
        session.loop().addObserver(watch);
        ASSERT_TRUE(session.loop().run(session.origin() + ms(35000 + clock.hours * 3600 * 1000)));
        EXPECT_EQ(watch.violations, 0);
        ASSERT_EQ(watch.looks.size(), 1u) << "\"Happy End\" never shown";
        EXPECT_EQ(watch.looks.begin()->first, "Label7");
    }
}

} // namespace

// The event loop: timers enabled and disabled by handlers, late and coarse
// clocks, and that every handler call is drawn before the next tick.
#include "app/EventLoop.h"
#include "LoopHooks.h"
#include "platform/headless/HeadlessBackend.h"
#include "scene/Components.h"
#include "scene/Form.h"
#include "scene/FrameBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using app::milliseconds;
using app::Time;

namespace {

class TinyForm final : public scene::TForm {
public:
    using scene::TForm::TForm;
    bool bindField(const std::string&, scene::TComponent*) override { return false; }
    scene::TNotifyEvent findMethod(const std::string&) override { return {}; }
};

// The headless backend, noting in `passes` each present (with the lamp's
// colour in the frame it reads), each wait and each error box, in order.
class PassRecorder final : public app::Backend {
public:
    const app::Clock& clock() const override { return m_inner.clock(); }
    platform::headless::VirtualClock& virtualClock() { return m_inner.virtualClock(); }
    int pixelsPerInch() override { return m_inner.pixelsPerInch(); }
    bool terminationRequested() override { return m_inner.terminationRequested(); }
    void createWindow(const app::WindowRequest& request) override { m_inner.createWindow(request); }
    void showWindow() override { m_inner.showWindow(); }
    void hideWindow() override { m_inner.hideWindow(); }
    void destroyWindow() override { m_inner.destroyWindow(); }
    app::WindowEvents pollEvents() override { return m_inner.pollEvents(); }
    void waitUntil(std::optional<Time> deadline) override
    {
        passes.push_back("wait");
        m_inner.waitUntil(deadline);
    }
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override
    {
        passes.push_back("present");
        presents.push_back(damage);
        lampWhenPresented.push_back(frame.color(10, 10));
    }
    void showError(const std::string& title, const std::string& text) override
    {
        passes.push_back("error");
        m_inner.showError(title, text);
    }
    const std::vector<std::string>& errors() const { return m_inner.errors(); }

    std::vector<std::string> passes;
    std::vector<scene::Region> presents;
    std::vector<scene::TColor> lampWhenPresented;

private:
    platform::headless::HeadlessBackend m_inner;
};

// A form with timers and one lamp, run by the loop on a virtual clock. Every
// tick, redraw and the lamp's colour in each redraw go into `log`.
struct Bench {
    Bench()
        : clock(backend.virtualClock())
        , loop(backend)
    {
        form.setClientSize(40, 30);
        lamp = static_cast<scene::TShape*>(form.adopt(std::make_unique<scene::TShape>()));
        lamp->setName("Lamp");
        lamp->setLeft(5);
        lamp->setTop(5);
        lamp->setWidth(10);
        lamp->setHeight(10);
        loop.attach(form, frame);
        form.invalidateAll();
        loop.run(0);
        loop.addObserver(hooks);
        loop.addObserver(presented);
        hooks.afterTick = [this](Time t, scene::TTimer& timer) {
            log.push_back(std::to_string(t / milliseconds(1)) + " " + timer.Name());
        };
        hooks.afterRedraw = [this](Time t, std::span<const scene::Rect>) {
            log.push_back(std::to_string(t / milliseconds(1)) + " redraw " + colourName(frame.color(10, 10)));
        };
    }

    // A timer with `interval` ms; enabled at the current moment when asked.
    scene::TTimer* addTimer(const std::string& name, std::uint32_t interval, bool enabled,
        std::function<void()> handler = [] {})
    {
        auto* timer = static_cast<scene::TTimer*>(form.adopt(std::make_unique<scene::TTimer>()));
        timer->setName(name);
        timer->setEnabled(false);
        timer->setInterval(interval);
        timer->setOnTimer([handler](scene::TObject*) { handler(); });
        timer->setEnabled(enabled);
        return timer;
    }

    // The ticks alone, without the redraws.
    std::vector<std::string> ticks() const
    {
        std::vector<std::string> out;
        for (const auto& entry : log)
            if (entry.find("redraw") == std::string::npos)
                out.push_back(entry);
        return out;
    }

    static std::string colourName(scene::TColor c)
    {
        switch (c) {
        case scene::clRed:
            return "red";
        case scene::clGreen:
            return "green";
        case scene::clWhite:
            return "white";
        default:
            return "other";
        }
    }

    void runUntil(std::int64_t ms) { loop.run(milliseconds(ms)); }

    PassRecorder backend;
    platform::headless::VirtualClock& clock;
    testing_support::LoopHooks hooks;
    testing_support::PresentCounter presented;
    app::EventLoop loop;
    TinyForm form{scene::FormServices{.timerService = &loop}};
    scene::FrameBuffer frame;
    scene::TShape* lamp = nullptr;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST(EventLoop, TimersStartedTogetherTickInCreationOrder)
{
    Bench b;
    b.addTimer("One", 100, true);
    b.addTimer("Two", 50, true);
    b.runUntil(200);
    EXPECT_EQ(b.ticks(), (Lines{"50 Two", "100 One", "100 Two", "150 Two", "200 One", "200 Two"}));
}

TEST(EventLoop, TimerStartedByAHandlerWaitsAFullInterval)
{
    Bench b;
    scene::TTimer* late = nullptr;
    b.addTimer("Starter", 100, true, [&] { late->setEnabled(true); });
    b.addTimer("Other", 100, true);
    // Due at every 10 ms, so it would tick at once if started on the spot.
    late = b.addTimer("Late", 10, false);
    b.runUntil(110);
    EXPECT_EQ(b.ticks(), (Lines{"100 Starter", "100 Other", "110 Late"}));
}

TEST(EventLoop, TimersStartedByAHandlerTieInStatementOrderAfterEarlierStarts)
{
    Bench b;
    scene::TTimer* first = nullptr;
    scene::TTimer* second = nullptr;
    b.addTimer("Starter", 100, true, [&] {
        second->setEnabled(true);
        first->setEnabled(true);
    });
    b.addTimer("Old", 100, true);
    second = b.addTimer("Second", 100, false);
    first = b.addTimer("First", 100, false);
    b.runUntil(200);
    EXPECT_EQ(b.ticks(), (Lines{"100 Starter", "100 Old", "200 Starter", "200 Old", "200 Second", "200 First"}));
}

TEST(EventLoop, EnablingAnEnabledTimerKeepsItsSchedule)
{
    Bench b;
    scene::TTimer* steady = b.addTimer("Steady", 70, true);
    b.addTimer("Poker", 50, true, [&] { steady->setEnabled(true); });
    b.runUntil(150);
    EXPECT_EQ(b.ticks(), (Lines{"50 Poker", "70 Steady", "100 Poker", "140 Steady", "150 Poker"}));
}

TEST(EventLoop, DisablingDropsADueUnhandledTick)
{
    Bench b;
    scene::TTimer* victim = nullptr;
    b.addTimer("Stopper", 100, true, [&] { victim->setEnabled(false); });
    victim = b.addTimer("Victim", 100, true);
    b.runUntil(300);
    EXPECT_EQ(b.ticks(), (Lines{"100 Stopper", "200 Stopper", "300 Stopper"}));
    EXPECT_FALSE(victim->Enabled());
}

TEST(EventLoop, DisabledAndEnabledAgainInOneCallStartsAfresh)
{
    Bench b;
    scene::TTimer* victim = nullptr;
    b.addTimer("Restarter", 100, true, [&] {
        victim->setEnabled(false);
        victim->setEnabled(true);
    });
    victim = b.addTimer("Victim", 150, true);
    // Without the restart it would tick at 150; each restart at 100, 200, ...
    // puts its first tick 150 later, so it never comes.
    b.runUntil(600);
    EXPECT_EQ(b.ticks(), (Lines{"100 Restarter", "200 Restarter", "300 Restarter", "400 Restarter", "500 Restarter",
                             "600 Restarter"}));
}

TEST(EventLoop, HandlerDisablingItselfTicksNoMore)
{
    Bench b;
    scene::TTimer* once = nullptr;
    once = b.addTimer("Once", 30, true, [&] { once->setEnabled(false); });
    b.addTimer("Clock", 50, true);
    b.runUntil(150);
    EXPECT_EQ(b.ticks(), (Lines{"30 Once", "50 Clock", "100 Clock", "150 Clock"}));
}

TEST(EventLoop, ZeroIntervalOrNoHandlerNeverTicks)
{
    Bench b;
    b.addTimer("Zero", 0, true);
    auto* silent = static_cast<scene::TTimer*>(b.form.adopt(std::make_unique<scene::TTimer>()));
    silent->setName("Silent");
    silent->setInterval(10);
    silent->setEnabled(true);
    b.addTimer("Clock", 50, true);
    b.runUntil(100);
    EXPECT_EQ(b.ticks(), (Lines{"50 Clock", "100 Clock"}));
}

TEST(EventLoop, LateClockHandlesOneTickAndKeepsTheSchedule)
{
    Bench b;
    b.addTimer("Fast", 100, true);
    b.clock.advanceTo(milliseconds(1050)); // ten ticks missed
    b.runUntil(1050);
    b.runUntil(1200);
    EXPECT_EQ(b.ticks(), (Lines{"1050 Fast", "1100 Fast", "1200 Fast"}));
}

TEST(EventLoop, TimerStartedByALateTickCountsFromItsDueMoment)
{
    Bench b;
    scene::TTimer* next = nullptr;
    b.addTimer("Starter", 100, true, [&] { next->setEnabled(true); });
    next = b.addTimer("Next", 50, false);
    std::vector<std::string> timing;
    b.hooks.tickDue = [&](Time due, Time handled, scene::TTimer& timer) {
        timing.push_back(timer.Name() + " due " + std::to_string(due / milliseconds(1)) + " handled "
            + std::to_string(handled / milliseconds(1)));
    };
    b.clock.advanceTo(milliseconds(130)); // the first tick is handled 30 ms late
    b.runUntil(130);
    b.runUntil(200);
    // Next keeps the nominal timeline: 150 and 200, not 180.
    EXPECT_EQ(b.ticks(), (Lines{"130 Starter", "150 Next", "200 Starter", "200 Next"}));
    EXPECT_EQ(timing, (Lines{"Starter due 100 handled 130", "Next due 150 handled 150", "Starter due 200 handled 200",
                          "Next due 200 handled 200"}));
}

TEST(EventLoop, EveryHandlerCallIsDrawnBeforeTheNextTick)
{
    Bench b;
    b.addTimer("Red", 100, true, [&] { b.lamp->setBrushColor(scene::clRed); });
    b.addTimer("Green", 100, true, [&] { b.lamp->setBrushColor(scene::clGreen); });
    b.runUntil(200);
    // Both are due at the same moments, and the red lamp is still drawn once.
    EXPECT_EQ(b.log, (Lines{"100 Red", "100 redraw red", "100 Green", "100 redraw green", "200 Red", "200 redraw red",
                         "200 Green", "200 redraw green"}));
}

TEST(EventLoop, APassPresentsWhatItsRedrawsComposedOnceBeforeItWaits)
{
    Bench b;
    // Two more shapes, apart from the lamp and from each other.
    const auto addShape = [&b](const char* name, int left, int top) {
        auto* shape = static_cast<scene::TShape*>(b.form.adopt(std::make_unique<scene::TShape>()));
        shape->setName(name);
        shape->setLeft(left);
        shape->setTop(top);
        shape->setWidth(10);
        shape->setHeight(10);
        return shape;
    };
    scene::TShape* sign = addShape("Sign", 25, 15);
    scene::TShape* post = addShape("Post", 25, 0);
    b.loop.run(0);
    b.backend.passes.clear();
    b.backend.presents.clear();
    b.backend.lampWhenPresented.clear();
    b.hooks.afterRedraw = [&](Time, std::span<const scene::Rect>) { b.backend.passes.push_back("redraw"); };
    const auto toggle = [](scene::TShape* shape) {
        shape->setBrushColor(shape->BrushColor() == scene::clRed ? scene::clGreen : scene::clRed);
    };
    // One handler changes two shapes (a redraw of two rectangles), the
    // other one the lamp, which the first one turns green on the way.
    b.addTimer("Pair", 100, true, [&] {
        b.lamp->setBrushColor(scene::clGreen);
        toggle(sign);
        toggle(post);
    });
    b.addTimer("Lamp", 100, true, [&] { toggle(b.lamp); });
    b.runUntil(200);
    // Two redraws at each moment, and one present of both before the wait.
    EXPECT_EQ(b.backend.passes,
        (Lines{"wait", "redraw", "redraw", "present", "wait", "redraw", "redraw", "present"}));
    ASSERT_EQ(b.backend.presents.size(), 2u);
    for (const scene::Region& damage : b.backend.presents) {
        EXPECT_TRUE(damage.contains(scene::Rect{5, 5, 15, 15})) << "the lamp's redraw is presented";
        EXPECT_TRUE(damage.contains(scene::Rect{25, 15, 35, 25})) << "the sign's redraw is presented";
        EXPECT_TRUE(damage.contains(scene::Rect{25, 0, 35, 10})) << "the post's redraw is presented";
        EXPECT_EQ(damage.rects().size(), 3u) << "apart, they stay apart";
    }
    // What a present reads is the pass's end state, never a redraw's in
    // between (green).
    EXPECT_EQ(b.backend.lampWhenPresented, (std::vector<scene::TColor>{scene::clRed, scene::clRed}));
}

TEST(EventLoop, ShownAndHiddenInOneCallIsNeverSeen)
{
    Bench b;
    b.addTimer("Flash", 100, true, [&] {
        b.lamp->setBrushColor(scene::clRed);
        b.lamp->setBrushColor(scene::clGreen);
    });
    b.addTimer("Blink", 100, true, [&] {
        b.lamp->setVisible(false);
        b.lamp->setVisible(true);
    });
    b.runUntil(100);
    EXPECT_EQ(b.log, (Lines{"100 Flash", "100 redraw green", "100 Blink", "100 redraw green"}));
}

TEST(EventLoop, HandlerThatChangesNothingVisibleDrawsNothing)
{
    Bench b;
    b.addTimer("Idle", 100, true, [&] { b.lamp->setBrushColor(b.lamp->BrushColor()); });
    const auto presented = b.presented.rects;
    b.runUntil(300);
    EXPECT_EQ(b.log, (Lines{"100 Idle", "200 Idle", "300 Idle"}));
    EXPECT_EQ(b.presented.rects, presented);
}

TEST(EventLoop, RunStopsAfterTheLimitAndGoesOnFromThere)
{
    Bench b;
    b.addTimer("Beat", 40, true);
    b.runUntil(100);
    EXPECT_EQ(b.ticks(), (Lines{"40 Beat", "80 Beat"}));
    EXPECT_EQ(b.clock.now(), milliseconds(100));
    b.runUntil(160);
    EXPECT_EQ(b.ticks(), (Lines{"40 Beat", "80 Beat", "120 Beat", "160 Beat"}));
}

TEST(EventLoop, OriginIsTheFirstStart)
{
    Bench b;
    b.clock.advanceTo(milliseconds(7));
    EXPECT_EQ(b.loop.origin(), std::nullopt);
    b.addTimer("First", 100, true);
    b.clock.advanceTo(milliseconds(20));
    b.addTimer("Second", 100, true);
    EXPECT_EQ(b.loop.origin(), milliseconds(7));
}

TEST(EventLoop, CoarseClockRoundsIntervalsUp)
{
    struct Case {
        std::uint32_t ms;
        app::Duration expected;
    };
    platform::headless::VirtualClock coarse(15'625'000);
    for (Case c : std::vector<Case>{{10, 15'625'000}, {70, 78'125'000}, {100, 109'375'000}, {2500, milliseconds(2500)},
             {5000, milliseconds(5000)}, {0, 0}}) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(coarse.interval(c.ms), c.expected);
    }
}
// An element whose drawing fails, as a caption too large to render does.
// Drawn, it fails as `fail` does.
class Broken final : public scene::TControl {
public:
    explicit Broken(std::function<void()> fail)
        : TControl(10, 10)
        , m_fail(std::move(fail))
    {
    }
    const char* className() const override { return "Broken"; }
    void paint(scene::Painter&) override { m_fail(); }
    void show() { setVisible(true); }

private:
    std::function<void()> m_fail;
};

TEST(EventLoop, ADrawingErrorIsShownLikeAHandlersAndTheLoopGoesOn)
{
    Bench b;
    b.loop.setApplicationTitle("Prechod");
    auto* broken = static_cast<Broken*>(
        b.form.adopt(std::make_unique<Broken>([] { throw std::runtime_error("Cannot render text: too large"); })));
    broken->setName("Broken");
    broken->setVisible(false);
    broken->setLeft(25); // away from the lamp
    broken->setTop(15);
    int shown = 0;
    b.addTimer("Show", 100, true, [&] {
        ++shown;
        broken->show();
    });
    b.addTimer("Lamp", 100, true, [&] { b.lamp->setBrushColor(shown % 2 ? scene::clRed : scene::clGreen); });
    b.runUntil(300);
    // One box for the failed redraw, with its reason; every later tick is
    // still handled and drawn.
    EXPECT_EQ(b.backend.errors(), (Lines{"Prechod: Cannot render text: too large."}));
    EXPECT_EQ(b.ticks(), (Lines{"100 Show", "100 Lamp", "200 Show", "200 Lamp", "300 Show", "300 Lamp"}));
    EXPECT_EQ(b.frame.color(10, 10), scene::clRed);
}

TEST(EventLoop, AnErrorBoxComesAfterAPresentOfWhatThePassHasDrawn)
{
    // The box waits for a click: the window behind it shows the lamp that
    // the tick before turned red, and nothing is presented twice. The
    // program's echo hears the box's text first, as the box shows it.
    Bench b;
    b.loop.setApplicationTitle("Prechod");
    b.loop.setErrorEcho([&b](const std::string& report) { b.backend.passes.push_back("echo " + report); });
    b.addTimer("Lamp", 100, true, [&] { b.lamp->setBrushColor(scene::clRed); });
    b.addTimer("Fail", 100, true, [] { throw std::runtime_error("Division by zero"); });
    b.backend.passes.clear();
    b.backend.lampWhenPresented.clear();
    b.runUntil(100);
    EXPECT_EQ(b.backend.passes, (Lines{"wait", "present", "echo Prechod: Division by zero.", "error"}));
    EXPECT_EQ(b.backend.lampWhenPresented, (std::vector<scene::TColor>{scene::clRed}));
    EXPECT_EQ(b.backend.errors(), (Lines{"Prechod: Division by zero."}));
}

TEST(EventLoop, MemoryThatCannotBeHadIsShownAsOutOfMemory)
{
    // In a handler and in a redraw alike, the box says what the user can
    // act on, not the standard library's class name.
    Bench b;
    b.loop.setApplicationTitle("Prechod");
    auto* hungry = static_cast<Broken*>(b.form.adopt(std::make_unique<Broken>([] { throw std::bad_alloc(); })));
    hungry->setName("Hungry");
    hungry->setVisible(false);
    hungry->setLeft(25);
    b.addTimer("Grow", 100, true, [] { throw std::bad_alloc(); });
    b.addTimer("Show", 150, true, [hungry] { hungry->show(); });
    b.runUntil(150);
    EXPECT_EQ(b.backend.errors(), (Lines{"Prechod: Out of memory.", "Prechod: Out of memory."}));
}

} // namespace

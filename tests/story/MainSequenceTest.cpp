// The program's main sequence on the headless backend: the same start-up,
// window, loop and exit codes as on X11, without a display.
#include "Story.h"

#include "app/MainSequence.h"
#include "app/Trace.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/template/TemplateBackend.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "scene/Error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace {

// The main sequence owns its backend; this one hands every call to a
// backend the test keeps, so that the test can look at it afterwards.
class Borrowed final : public app::Backend {
public:
    explicit Borrowed(platform::headless::HeadlessBackend& inner)
        : m_inner(inner)
    {
    }
    const app::Clock& clock() const override { return m_inner.clock(); }
    int pixelsPerInch() override { return m_inner.pixelsPerInch(); }
    // True from the given look on (counting from 1): a termination signal
    // that comes during start-up.
    bool terminationRequested() override { return terminateAtLook > 0 && ++m_looks >= terminateAtLook; }
    void createWindow(const app::WindowRequest& request) override { m_inner.createWindow(request); }
    void showWindow() override
    {
        if (shows)
            ++*shows;
        m_inner.showWindow();
    }
    void hideWindow() override { m_inner.hideWindow(); }
    void destroyWindow() override { m_inner.destroyWindow(); }
    app::WindowEvents pollEvents() override { return m_inner.pollEvents(); }
    void waitUntil(std::optional<app::Time> deadline) override { m_inner.waitUntil(deadline); }
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override
    {
        if (presented)
            presented(frame, damage.rects());
        m_inner.present(frame, damage);
    }
    void showError(const std::string& title, const std::string& text) override
    {
        if (log)
            log->push_back("box " + title + ": " + text);
        m_inner.showError(title, text);
    }

    int terminateAtLook = 0;
    std::vector<std::string>* log = nullptr; // hears every box shown
    int* shows = nullptr; // counts the calls of showWindow()
    // Sees every picture handed to the screen.
    std::function<void(const scene::FrameBuffer&, std::span<const scene::Rect>)> presented;

private:
    platform::headless::HeadlessBackend& m_inner;
    int m_looks = 0;
};

// A text engine the main sequence may own, measuring with the shared one.
class SharedText final : public scene::TextEngine {
public:
    void willDraw(const scene::FontKey& font, const std::string& utf8) override
    {
        testing_support::sharedTextEngine().willDraw(font, utf8);
    }
    scene::TextMetrics measure(const scene::FontKey& font, const std::string& utf8) override
    {
        return testing_support::sharedTextEngine().measure(font, utf8);
    }
    std::shared_ptr<const scene::TextMask> render(const scene::FontKey& font, const std::string& utf8) override
    {
        return testing_support::sharedTextEngine().render(font, utf8);
    }
};


int runHeadless(platform::headless::HeadlessBackend& backend, scene::FormFactory createForm, app::ProgramHooks hooks = {},
    std::function<void(Borrowed&)> prepare = {}, std::function<void(app::Program&)> adjust = {})
{
    app::Program program{
        .openBackend =
            [&backend, prepare] {
                auto borrowed = std::make_unique<Borrowed>(backend);
                if (prepare)
                    prepare(*borrowed);
                return borrowed;
            },
        .makeTextEngine = [](int) { return std::make_unique<SharedText>(); },
        .createForm = std::move(createForm),
    };
    if (adjust)
        adjust(program);
    char name[] = "/usr/bin/prechod";
    char* argv[] = {name, nullptr};
    return app::runProgram(program, 1, argv, hooks);
}

// Start-up's work that needs no display done on a thread of its own, as the
// X11 program does it.
void preparedAhead(app::Program& program)
{
    program.pixelsPerInchAhead = [] { return 96; };
}

TEST(MainSequence, PlaysUntilTheEndAndExitsWith0)
{
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "prepared ahead" : "prepared in turn");
        platform::headless::HeadlessBackend backend;
        std::vector<std::string> lines;
        // By due moments, as the replay tool writes it: after "Happy End" the
        // ticks are batched and handled later than they fell due.
        app::TraceRecorder trace(app::formatMs, [&lines](const std::string& line) { lines.push_back(line); },
            app::TraceRecorder::Moment::Due);
        app::ProgramHooks programHooks;
        programHooks.until = app::milliseconds(34000);
        programHooks.observers = {&trace};
        programHooks.changes = &trace;
        int started = 0;
        programHooks.started = [&](app::StorySession& session) {
            ++started;
            EXPECT_EQ(session.loop().origin(), 0);
        };
        EXPECT_EQ(runHeadless(backend, prechod::createForm1, programHooks, {}, ahead ? preparedAhead : nullptr), 0);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(backend.window().caption, "Form1");
        EXPECT_EQ(backend.window().applicationTitle, "prechod");
        EXPECT_EQ(backend.window().clientWidth, 536);
        // The story as the replay tool recorded it before.
        std::ifstream golden(std::string(PRECHOD_SOURCE_DIR) + "/tests/golden/trace-nominal.txt");
        std::vector<std::string> expected;
        for (std::string line; std::getline(golden, line);)
            expected.push_back(line);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(backend.virtualClock().now(), app::milliseconds(34000));
        EXPECT_TRUE(backend.errors().empty()) << backend.errors().front();
    }
}

TEST(MainSequence, AStartUpErrorShowsTheApplicationErrorBoxAndExitsWith1)
{
    struct Case {
        std::function<void()> fail;
        std::string box;
    };
    const std::vector<Case> cases{
        {[] { throw base::Error(base::ErrorKind::Font, "No face"); }, "Exception EFontError in module prechod at "},
        {[] { throw base::Error(base::ErrorKind::Read, "Stream read error"); }, "Exception EReadError in module prechod at "},
        // The program's own kinds with no name of the system's are called
        // Exception, as what comes from outside them is.
        {[] { throw base::Error(base::ErrorKind::System, "Cannot create the window: no visual"); },
            "Exception Exception in module prechod at "},
        {[] { throw std::runtime_error("Cannot create the window"); }, "Exception Exception in module prechod at 00000000.\nCannot create the window."},
        {[] { throw std::bad_alloc(); }, "Exception EOutOfMemory in module prechod at 00000000.\nOut of memory."},
    };
    for (const bool ahead : {false, true}) {
        for (const Case& c : cases) {
            platform::headless::HeadlessBackend backend;
            // The echo hears the box's text, before the box shows.
            std::vector<std::string> log;
            const int rc = runHeadless(
                backend,
                [&c](const scene::FormServices&) -> std::unique_ptr<scene::TForm> {
                    c.fail();
                    return nullptr;
                },
                {}, [&log](Borrowed& borrowed) { borrowed.log = &log; },
                [&log, ahead](app::Program& program) {
                    if (ahead)
                        preparedAhead(program);
                    program.echo = [&log](const std::string& report) { log.push_back("echo " + report); };
                });
            EXPECT_EQ(rc, 1);
            ASSERT_EQ(backend.errors().size(), 1u);
            EXPECT_EQ(backend.errors()[0].rfind("Application Error: " + c.box, 0), 0u) << backend.errors()[0];
            EXPECT_EQ(log, (std::vector<std::string>{"echo " + backend.errors()[0], "box " + backend.errors()[0]}));
        }
    }
}

TEST(MainSequence, PreparedAheadTheStoryLoadsOnAThreadOfItsOwnAtTheDensityReadWithoutTheBackend)
{
    platform::headless::HeadlessBackend backend; // says 96 dpi
    std::thread::id loadedOn;
    int loadedAt = 0;
    app::ProgramHooks hooks;
    hooks.until = app::milliseconds(0);
    const int rc = runHeadless(
        backend,
        [&](const scene::FormServices& services) {
            loadedOn = std::this_thread::get_id();
            loadedAt = services.pixelsPerInch;
            return prechod::createForm1(services);
        },
        hooks, {}, [](app::Program& program) { program.pixelsPerInchAhead = [] { return 120; }; });
    EXPECT_EQ(rc, 0);
    EXPECT_NE(loadedOn, std::this_thread::get_id());
    EXPECT_EQ(loadedAt, 120);
    EXPECT_TRUE(backend.errors().empty());
}

TEST(MainSequence, ATerminationRequestDuringStartUpEndsItWith0WithoutShowingTheWindow)
{
    // Start-up looks four times: once the backend is open, once the form
    // exists (its timers count), once the window exists, and just before it
    // is shown. A request seen at any of them ends the program there.
    for (int look = 1; look <= 5; ++look) {
        platform::headless::HeadlessBackend backend;
        std::vector<std::string> lines;
        app::TraceRecorder trace(app::formatMs, [&lines](const std::string& line) { lines.push_back(line); });
        app::ProgramHooks hooks;
        hooks.until = app::milliseconds(2500);
        hooks.observers = {&trace};
        int shows = 0;
        const int rc = runHeadless(backend, prechod::createForm1, hooks, [&](Borrowed& b) {
            b.terminateAtLook = look;
            b.shows = &shows;
        });
        EXPECT_EQ(rc, 0) << "look " << look;
        EXPECT_TRUE(backend.errors().empty()) << "look " << look;
        if (look <= 4) {
            EXPECT_EQ(shows, 0) << "look " << look;
            EXPECT_TRUE(lines.empty()) << "look " << look << ": " << lines.front();
        } else {
            // Asked for after start-up: the story runs (here to 2500 ms).
            EXPECT_EQ(shows, 1);
            EXPECT_FALSE(lines.empty());
        }
    }
}

// A colour no element of the story draws: where it survives, nothing was
// composed over it.
constexpr scene::Pixel kUntouched = 0x123456;

TEST(MainSequence, TheFirstShowPresentsThePictureTheSessionComposed)
{
    platform::headless::HeadlessBackend backend;
    testing_support::LoopHooks loop;
    app::ProgramHooks hooks;
    hooks.until = app::milliseconds(2499); // up to just before the first tick
    hooks.observers = {&loop};
    scene::Rect client;
    hooks.started = [&client](app::StorySession& session) {
        // Composed by the session and not yet shown: marked, so that a
        // second composition before the first show would be seen.
        client = session.form().clientRect();
        session.frame().setPixel(0, 0, kUntouched);
    };
    std::vector<std::vector<scene::Rect>> presents;
    std::vector<scene::Pixel> firstPixel;
    const int rc = runHeadless(backend, prechod::createForm1, hooks, [&](Borrowed& b) {
        b.presented = [&](const scene::FrameBuffer& frame, std::span<const scene::Rect> rects) {
            presents.emplace_back(rects.begin(), rects.end());
            firstPixel.push_back(frame.pixel(0, 0));
        };
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(loop.ticksBegun, 0);
    // One present, of the whole client area, heard by the observers too.
    EXPECT_EQ(client, scene::Rect::fromBox(0, 0, 536, 403));
    ASSERT_EQ(presents.size(), 1u);
    EXPECT_EQ(presents[0], std::vector<scene::Rect>{client});
    EXPECT_EQ(loop.redraws, 1);
    // What it showed is the session's picture, not a second composition.
    EXPECT_EQ(firstPixel[0], kUntouched);
}

TEST(MainSequence, AnExposurePresentsTheWholePictureWithoutComposingIt)
{
    testing_support::Story story;
    story.runUntil(3000);
    const int before = story.hooks.redraws;
    std::vector<scene::Rect> presented;
    story.hooks.afterRedraw = [&presented](app::Time, std::span<const scene::Rect> rects) {
        presented.assign(rects.begin(), rects.end());
    };
    const scene::FrameBuffer composed = story.frame;
    story.frame.setPixel(0, 0, kUntouched);
    story.nextEvents.exposed = true;
    story.runUntil(3000);
    EXPECT_EQ(story.hooks.redraws, before + 1);
    EXPECT_EQ(presented, std::vector<scene::Rect>{story.form->clientRect()});
    EXPECT_EQ(story.frame.pixel(0, 0), kUntouched) << "composed again for an exposure";
    // The rest is the picture as it was.
    story.frame.setPixel(0, 0, composed.pixel(0, 0));
    EXPECT_TRUE(story.frame == composed);
}

TEST(MainSequence, TheSystemsAnswersComeThroughTheProgram)
{
    // The icon, the executable's path when argv[0] is empty, and where an
    // error's address lies: each as the program hands it in, none from
    // app/ itself.
    platform::headless::HeadlessBackend backend;
    std::vector<std::pair<int, int>> iconSizes;
    app::ProgramHooks hooks;
    hooks.until = app::milliseconds(0);
    hooks.started = [&](app::StorySession&) {
        for (const app::WindowIcon& icon : backend.window().iconImages())
            iconSizes.push_back(std::pair{icon.width, icon.height});
    };
    app::Program program{
        .openBackend = [&backend] { return std::make_unique<Borrowed>(backend); },
        .makeTextEngine = [](int) { return std::make_unique<SharedText>(); },
        .createForm = prechod::createForm1,
        .loadIcons = [](std::optional<int>) {
            return std::vector<app::WindowIcon>{{2, 3, std::vector<std::uint32_t>(6, 0xFF000000u)},
                {4, 1, std::vector<std::uint32_t>(4, 0xFF000000u)}};
        },
        .executablePath = [] { return std::string("/opt/games/Prechod2"); },
        .moduleOffset = [](const void*) { return std::uint32_t{0x1234}; },
    };
    char* argv[] = {nullptr};
    EXPECT_EQ(app::runProgram(program, 0, argv, hooks), 0);
    EXPECT_EQ(iconSizes, (std::vector<std::pair<int, int>>{{2, 3}, {4, 1}}));
    EXPECT_EQ(backend.window().applicationTitle, "Prechod2");

    platform::headless::HeadlessBackend failing;
    program.openBackend = [&failing] { return std::make_unique<Borrowed>(failing); };
    program.createForm = [](const scene::FormServices&) -> std::unique_ptr<scene::TForm> {
        throw base::Error(base::ErrorKind::Font, "No face");
    };
    EXPECT_EQ(app::runProgram(program, 0, argv), 1);
    ASSERT_EQ(failing.errors().size(), 1u);
    EXPECT_EQ(failing.errors()[0], "Application Error: Exception EFontError in module Prechod2 at 00001234.\nNo face.");
}

// Whatever keeps the backend from opening ends the program with one line,
// "<module>: <the real cause>", and exit code 1; there is no box to show.
// The line goes to the program's echo alone: the main sequence writes
// nothing to stderr itself.
TEST(MainSequence, ABackendThatCannotOpenEndsWithOneLineAndExitCode1)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string line;
    };
    const std::vector<Case> cases{
        {"no display", [] { throw app::BackendUnavailable("cannot open the X display"); },
            "prechod: cannot open the X display"},
        {"no descriptor for the timer",
            [] { throw base::Error(base::ErrorKind::System, "Cannot create a timer: Too many open files"); },
            "prechod: Cannot create a timer: Too many open files"},
        {"a failure from outside the program's errors", [] { throw std::runtime_error("Cannot watch a descriptor"); },
            "prechod: Cannot watch a descriptor"},
        {"no memory", [] { throw std::bad_alloc(); }, "prechod: Out of memory"},
        // Where a new backend starts: built as it is, it opens as no display.
        {"the template backend, not filled in", [] { platform::template_::TemplateBackend backend; },
            "prechod: the template backend opens no window: copy platform/template/ and fill it in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> reports;
        app::Program program{
            .openBackend = [&c]() -> std::unique_ptr<app::Backend> {
                c.fail();
                return nullptr;
            },
            .makeTextEngine = [](int) { return std::make_unique<SharedText>(); },
            .createForm = prechod::createForm1,
            .echo = [&reports](const std::string& report) { reports.push_back(report); },
        };
        char name[] = "prechod";
        char* argv[] = {name, nullptr};
        testing::internal::CaptureStderr();
        EXPECT_EQ(app::runProgram(program, 1, argv), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(reports, std::vector<std::string>{c.line});

        // Loading ahead failed too: what kept the backend from opening is
        // what is said.
        reports.clear();
        preparedAhead(program);
        program.createForm = [](const scene::FormServices&) -> std::unique_ptr<scene::TForm> {
            throw base::Error(base::ErrorKind::Font, "No face");
        };
        EXPECT_EQ(app::runProgram(program, 1, argv), 1);
        EXPECT_EQ(reports, std::vector<std::string>{c.line});
    }
}

} // namespace

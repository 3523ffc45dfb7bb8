// The program's main sequence on the headless backend: the same start-up,
// window, loop and exit codes as on X11, without a display.
#include "Story.h"

#include "app/MainSequence.h"
#include "app/Trace.h"
#include "platform/headless/HeadlessBackend.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "scene/Error.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The main sequence owns its backend; this one hands every call to a
// backend the test keeps, so that the test can look at it afterwards.
class Borrowed final : public app::Backend {
public:
    explicit Borrowed(platform::HeadlessBackend& inner)
        : m_inner(inner)
    {
    }
    const app::Clock& clock() const override { return m_inner.clock(); }
    int pixelsPerInch() override { return m_inner.pixelsPerInch(); }
    // True from the given look on (counting from 1): a termination signal
    // that comes during start-up.
    bool terminationRequested() override { return terminateAtLook > 0 && ++m_looks >= terminateAtLook; }
    void createWindow(const app::WindowSpec& spec) override { m_inner.createWindow(spec); }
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
    void present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects) override
    {
        m_inner.present(frame, rects);
    }
    void showError(const std::string& title, const std::string& text) override { m_inner.showError(title, text); }

    int terminateAtLook = 0;
    int* shows = nullptr; // counts the calls of showWindow()

private:
    platform::HeadlessBackend& m_inner;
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


int runHeadless(platform::HeadlessBackend& backend, scene::FormFactory createForm, app::ProgramHooks hooks = {},
    std::function<void(Borrowed&)> prepare = {})
{
    const app::Program program{
        .openBackend =
            [&backend, prepare] {
                auto borrowed = std::make_unique<Borrowed>(backend);
                if (prepare)
                    prepare(*borrowed);
                return borrowed;
            },
        .makeTextEngine = [] { return std::make_unique<SharedText>(); },
        .createForm = std::move(createForm),
    };
    char name[] = "/usr/bin/prechod";
    char* argv[] = {name, nullptr};
    return app::runProgram(program, 1, argv, hooks);
}

TEST(MainSequence, PlaysUntilTheEndAndExitsWith0)
{
    platform::HeadlessBackend backend;
    std::vector<std::string> lines;
    // By due moments, as the replay tool writes it: after "Happy End" the
    // ticks are batched and handled later than they fell due.
    app::TraceRecorder trace(app::formatMs, [&lines](const std::string& line) { lines.push_back(line); },
        app::TraceRecorder::Moment::Due);
    app::ProgramHooks programHooks;
    programHooks.until = 34000;
    programHooks.observers = {&trace};
    programHooks.changes = &trace;
    int started = 0;
    programHooks.started = [&](app::StorySession& session) {
        ++started;
        EXPECT_EQ(session.loop().origin(), 0);
    };
    EXPECT_EQ(runHeadless(backend, prechod::createForm1, programHooks), 0);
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

TEST(MainSequence, AStartUpErrorShowsTheApplicationErrorBoxAndExitsWith1)
{
    struct Case {
        std::function<void()> fail;
        std::string box;
    };
    const std::vector<Case> cases{
        {[] { throw scene::Error("EFontError", "No face"); }, "Exception EFontError in module prechod at "},
        {[] { throw std::runtime_error("Cannot create the window"); }, "Exception Exception in module prechod at 00000000.\nCannot create the window."},
        {[] { throw std::bad_alloc(); }, "Exception EOutOfMemory in module prechod at 00000000.\nOut of memory."},
    };
    for (const Case& c : cases) {
        platform::HeadlessBackend backend;
        const int rc = runHeadless(backend, [&c](const scene::FormServices&) -> std::unique_ptr<scene::TForm> {
            c.fail();
            return nullptr;
        });
        EXPECT_EQ(rc, 1);
        ASSERT_EQ(backend.errors().size(), 1u);
        EXPECT_EQ(backend.errors()[0].rfind("Application Error: " + c.box, 0), 0u) << backend.errors()[0];
    }
}

TEST(MainSequence, ATerminationRequestDuringStartUpEndsItWith0WithoutShowingTheWindow)
{
    // Start-up looks four times: once the backend is open, once the form
    // exists (its timers count), once the window exists, and just before it
    // is shown. A request seen at any of them ends the program there.
    for (int look = 1; look <= 5; ++look) {
        platform::HeadlessBackend backend;
        std::vector<std::string> lines;
        app::TraceRecorder trace(app::formatMs, [&lines](const std::string& line) { lines.push_back(line); });
        app::ProgramHooks hooks;
        hooks.until = 2500;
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

TEST(MainSequence, NoDisplayExitsWith1WithoutABox)
{
    const app::Program program{
        .openBackend = []() -> std::unique_ptr<app::Backend> { throw app::BackendUnavailable("cannot open the X display"); },
        .makeTextEngine = [] { return std::make_unique<SharedText>(); },
        .createForm = prechod::createForm1,
    };
    char name[] = "prechod";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(app::runProgram(program, 1, argv), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "prechod: cannot open the X display\n");
}

} // namespace

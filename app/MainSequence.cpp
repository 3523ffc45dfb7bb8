#include "app/MainSequence.h"

#include "app/EventLoop.h"
#include "app/Shell.h"
#include "app/StorySession.h"
#include "base/Error.h"

#include <future>
#include <memory>
#include <new>
#include <system_error>

namespace app {

namespace {

// argv[0], or what the system says when it is empty.
std::string executablePath(const Program& program, int argc, char** argv)
{
    if (argc > 0 && argv[0] && argv[0][0] != '\0')
        return argv[0];
    return program.executablePath ? program.executablePath() : std::string("prechod");
}

std::uint32_t moduleOffset(const Program& program, const void* address)
{
    if (program.moduleOffset)
        return program.moduleOffset(address);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

// Renders every caption once while nothing is due yet, so that a caption
// shown during the story ("Happy End" fills the window) costs no glyph
// rendering in the redraw that shows it.
void prerenderCaptions(const scene::TForm& form, scene::TextEngine& text)
{
    for (const scene::TControl* element : form.elements())
        if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
            text.render(label->fontKey(), label->Caption());
}

// Everything that lives from start-up to exit, in the order it is made.
struct Running {
    std::unique_ptr<scene::TextEngine> text;
    std::unique_ptr<StorySession> session;
    bool shown = false; // false when start-up was asked to end
};

// What start-up makes that needs no window system, in the order it is made.
struct Prepared {
    std::unique_ptr<scene::TextEngine> text;
    std::optional<PreparedStory> story;
};

Prepared prepare(const Program& program, scene::ChangeObserver* changes, int pixelsPerInch)
{
    Prepared prepared;
    prepared.text = program.makeTextEngine(pixelsPerInch);
    prepared.story.emplace(program.createForm,
        scene::FormServices{.textEngine = prepared.text.get(), .observer = changes, .pixelsPerInch = pixelsPerInch});
    prerenderCaptions(prepared.story->form(), *prepared.text);
    return prepared;
}

// Starts prepare() on a thread of its own where the program can say the
// density without its backend; nothing (start-up then prepares in turn)
// where it cannot, or where no thread can be had.
std::future<Prepared> prepareAhead(const Program& program, const ProgramHooks& hooks)
{
    if (!program.pixelsPerInchAhead)
        return {};
    try {
        return std::async(std::launch::async, [&program, changes = hooks.changes] {
            return prepare(program, changes, program.pixelsPerInchAhead());
        });
    } catch (const std::system_error&) {
        return {};
    }
}

void echo(const Program& program, const std::string& report)
{
    if (program.echo)
        program.echo(report);
}

// Shows the "Application Error" box for an error raised before the loop
// runs, written where the program's errors go too; the window, if it was
// made, goes first.
void reportStartupError(const Program& program, Backend& backend, const std::string& module, std::string_view kind,
    const void* address, const std::string& message)
{
    backend.destroyWindow();
    const std::string text = startupErrorText(kind, module, moduleOffset(program, address), message);
    echo(program, "Application Error: " + text);
    backend.showError("Application Error", text);
}

// Puts the story together and shows its window. Throws what start-up
// raises, what `ahead` raised too. A termination request ends it as a close
// would, at the next of its steps: the window is not shown and no tick is
// handled.
Running startUp(const Program& program, Backend& backend, const std::string& title, const ProgramHooks& hooks,
    std::future<Prepared>& ahead)
{
    Running running;
    if (backend.terminationRequested())
        return running;
    Prepared prepared = ahead.valid() ? ahead.get() : prepare(program, hooks.changes, backend.pixelsPerInch());
    running.text = std::move(prepared.text);
    // The form's first timers start in here: t = 0. Its first picture,
    // composed already, is what the window first shows.
    running.session = std::make_unique<StorySession>(backend, std::move(*prepared.story));
    StorySession& session = *running.session;
    if (backend.terminationRequested())
        return running;
    session.loop().setApplicationTitle(title);
    session.loop().setErrorEcho(program.echo);
    const scene::TForm& form = session.form();
    backend.createWindow({form.Caption, form.Left, form.Top, form.currentClientWidth(), form.currentClientHeight(),
        title, program.loadIcons});
    if (backend.terminationRequested())
        return running;
    for (LoopObserver* observer : hooks.observers)
        session.loop().addObserver(*observer);
    if (hooks.started)
        hooks.started(session);
    if (backend.terminationRequested())
        return running;
    backend.showWindow();
    session.loop().pictureLost();
    running.shown = true;
    return running;
}

// The loop's limit: `until` after t = 0.
std::optional<Time> limitOf(StorySession& session, std::optional<Duration> until)
{
    if (until && session.loop().origin())
        return *session.loop().origin() + *until;
    return std::nullopt;
}

} // namespace

struct ProgramRun::State {
    std::string module;
    std::string title;
    std::optional<Duration> until;
    std::unique_ptr<Backend> backend;
    Running running;
    std::optional<int> failed; // the exit code when start-up failed
};

ProgramRun::ProgramRun(const Program& program, int argc, char** argv, const ProgramHooks& hooks)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    const std::string executable = executablePath(program, argc, argv);
    s.module = moduleFileName(executable);
    s.title = applicationTitle(executable, program.lowerCase);
    s.until = hooks.until;

    // First, so that it runs while the backend connects.
    std::future<Prepared> ahead = prepareAhead(program, hooks);
    try {
        s.backend = program.openBackend();
    } catch (const std::exception& e) {
        // Without a backend there is no box to show: the one line says why,
        // whatever kept it from opening.
        echo(program, s.module + ": " + base::reasonOf(e));
        s.failed = 1;
        return;
    }

    try {
        s.running = startUp(program, *s.backend, s.title, hooks, ahead);
    } catch (const base::Error& e) {
        reportStartupError(
            program, *s.backend, s.module, errorClassName(e.kind()).value_or("Exception"), e.address(), e.what());
        s.failed = 1;
    } catch (const std::bad_alloc& e) {
        reportStartupError(program, *s.backend, s.module, "EOutOfMemory", nullptr, base::reasonOf(e));
        s.failed = 1;
    } catch (const std::exception& e) {
        reportStartupError(program, *s.backend, s.module, "Exception", nullptr, e.what());
        s.failed = 1;
    }
}

ProgramRun::~ProgramRun() = default;

bool ProgramRun::playing() const
{
    return !m_state->failed && m_state->running.shown;
}

void ProgramRun::play()
{
    StorySession& session = *m_state->running.session;
    const std::optional<Time> limit = limitOf(session, m_state->until);
    for (;;) {
        try {
            session.loop().run(limit);
            return;
        } catch (const std::exception& e) {
            // Whatever escapes the loop is shown like a handler's error, and
            // the loop goes on.
            session.loop().showError(base::reasonOf(e));
        }
    }
}

EventLoop::Idle ProgramRun::playDue()
{
    StorySession& session = *m_state->running.session;
    try {
        return session.loop().runDue(limitOf(session, m_state->until));
    } catch (const std::exception& e) {
        session.loop().showError(base::reasonOf(e));
        return {EventLoop::Idle::Reason::Waiting, session.backend().clock().now()};
    }
}

int ProgramRun::finish()
{
    if (m_state->failed)
        return *m_state->failed;
    m_state->backend->hideWindow();
    m_state->backend->destroyWindow();
    return 0;
}

int runProgram(const Program& program, int argc, char** argv, const ProgramHooks& hooks)
{
    ProgramRun run(program, argc, argv, hooks);
    if (run.playing())
        run.play();
    return run.finish();
}

} // namespace app

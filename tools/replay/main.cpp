// prechod-replay: the story without sitting through it. Plays Form1 on a
// virtual clock (or, with --realtime, in the real window) and prints the
// trace, writes frames as PNG, frame sequences, an animated GIF and videos.
#include "app/Shell.h"
#include "base/Error.h"
#include "tools/image/WriteError.h"
#include "tools/replay/HeadlessReplay.h"
#include "tools/replay/Interruption.h"
#include "tools/replay/Options.h"
#include "tools/replay/OutputFiles.h"
#include "tools/replay/Paths.h"
#include "tools/replay/Progress.h"
#include "tools/replay/RealtimeReplay.h"
#include "tools/replay/SequenceNames.h"
#include "tools/replay/Usage.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

int usageError(const std::string& message)
{
    std::fprintf(stderr, "prechod-replay: %s (see prechod-replay --help)\n", message.c_str());
    return exitUsage;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "prechod-replay: %s\n", message.c_str());
    return exitFailure;
}

// Every output is checked before anything is played, so that an unwritable
// path is a bad command line, not a failure half-way through. Throws
// image::WriteError.
void checkOutputs(const replay::Options& options, replay::OutputFiles& outputs)
{
    std::vector<std::string> paths;
    for (const replay::FrameRequest& frame : options.frames)
        paths.push_back(frame.path);
    if (options.gif)
        paths.push_back(*options.gif);
    if (options.webp)
        paths.push_back(*options.webp);
    if (options.video && !replay::isStandardOutputVideo(*options.video))
        paths.push_back(*options.video);
    for (const std::string& path : paths)
        replay::OutputFiles::checkWritable(path);
    if (options.sequence)
        outputs.prepareFolder(options.sequence->folder, replay::isSequenceName);
}

// The sizes of the files in place: a sequence's, all its frames together.
std::vector<replay::WrittenOutput> withSizes(std::vector<replay::WrittenOutput> written, const replay::Options& options)
{
    auto bytes = [](const std::string& path) -> std::uintmax_t {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    };
    for (replay::WrittenOutput& output : written) {
        if (!output.folder) {
            output.bytes = bytes(output.path);
            continue;
        }
        for (app::Time t : replay::sequenceMoments(options))
            output.bytes += bytes(replay::sequencePath(options, t));
    }
    return written;
}

// Runs `work` and gives its exit code, or that of what it throws, with the
// message: 2 for a bad command line, 1 for anything else.
template <typename Work>
int exitCodeOf(Work&& work)
{
    try {
        return work();
    } catch (const replay::UsageError& e) {
        return usageError(e.what());
    } catch (const base::Error& e) {
        // Named as the program's error box names it, where it has a name.
        const std::optional<std::string_view> name = app::errorClassName(e.kind());
        return failure(name ? std::string(*name) + ": " + e.what() : std::string(e.what()));
    } catch (const std::exception& e) {
        return failure(e.what());
    }
}

// Without --until, the run ends where the story does at its density: found
// by a short first play, before any output is checked or written. Returns
// the exit code of a run that cannot go on, 0 otherwise.
int settleEnd(replay::Options& options)
{
    if (options.untilGiven || options.realtime)
        return 0;
    return exitCodeOf([&] {
        replay::endAt(options, replay::storyEnd(options));
        return 0;
    });
}

int play(replay::Options& options, const char* executable)
{
    // The real window takes SIGINT and SIGTERM as a close request, through
    // its backend; headless, a signal takes away what was written so far
    // and ends the run at once (see Interruption.h).
    if (!options.realtime)
        replay::removeTemporariesOnSignals();
    if (const int refused = settleEnd(options))
        return refused;
    replay::OutputFiles outputs;
    try {
        checkOutputs(options, outputs);
    } catch (const image::WriteError& e) {
        return usageError(e.what());
    }
    return exitCodeOf([&] {
        if (options.realtime)
            return replay::playRealtime(options, executable, stdout);
        std::vector<replay::WrittenOutput> written = replay::playHeadless(options, stdout, outputs);
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return failure("cannot write the trace");
        outputs.commit();
        if (!written.empty() && replay::Progress::forTerminal(stderr, options.quiet))
            std::fprintf(stderr, "%s\n", replay::describeWritten(withSizes(std::move(written), options)).c_str());
        return 0;
    });
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(replay::usageText().c_str(), stderr);
        return exitUsage;
    }
    replay::Options options;
    try {
        options = replay::parseOptions(args);
    } catch (const replay::UsageError& e) {
        return usageError(e.what());
    }
    if (options.help) {
        std::fputs(replay::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(replay::versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : exitFailure;
    }
    return play(options, argc > 0 ? argv[0] : "prechod-replay");
}

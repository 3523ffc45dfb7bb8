// prechod-replay: the story without sitting through it. Plays Form1 on a
// virtual clock (or, with --realtime, in the real window) and prints the
// trace, writes frames as PNG and the whole story as an animated GIF.
#include "scene/Error.h"
#include "tools/replay/HeadlessReplay.h"
#include "tools/replay/Options.h"
#include "tools/replay/OutputFiles.h"
#include "tools/replay/RealtimeReplay.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int exitStartupError = 1;
constexpr int exitUsage = 2;

int usageError(const std::string& message)
{
    std::fprintf(stderr, "prechod-replay: %s (see prechod-replay --help)\n", message.c_str());
    return exitUsage;
}

int failure(const std::string& message)
{
    std::fprintf(stderr, "prechod-replay: %s\n", message.c_str());
    return exitStartupError;
}

} // namespace

int main(int argc, char** argv)
{
    replay::Options options;
    try {
        options = replay::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const replay::UsageError& e) {
        return usageError(e.what());
    }
    if (options.help) {
        std::fputs(replay::usageText().c_str(), stdout);
        return 0;
    }

    // Every output file is claimed before anything is played.
    replay::OutputFiles outputs;
    std::vector<std::string> paths;
    for (const replay::FrameRequest& frame : options.frames)
        paths.push_back(frame.path);
    if (options.gif)
        paths.push_back(*options.gif);
    for (const std::string& path : paths) {
        std::string error;
        if (!outputs.claim(path, &error))
            return usageError("cannot write " + error);
    }

    try {
        if (options.realtime)
            return replay::playRealtime(options, argc > 0 ? argv[0] : "prechod-replay", stdout);
        replay::playHeadless(options, stdout);
    } catch (const scene::Error& e) {
        return failure(e.kind() + ": " + e.what());
    } catch (const std::exception& e) {
        return failure(e.what());
    }
    if (std::fflush(stdout) != 0)
        return failure("cannot write the trace");
    outputs.keep();
    return 0;
}

#pragma once

#include "app/Clock.h"
#include "base/Error.h"
#include "scene/Types.h"
#include "tools/image/Video.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// A command line the tool cannot follow; main() prints it as a usage error.
class UsageError : public base::Error {
public:
    explicit UsageError(const std::string& message)
        : base::Error(base::ErrorKind::Usage, message)
    {
    }
};

struct FrameRequest {
    app::Time at = 0; // ns after t = 0
    std::string path;
};

// --frames-every MS=DIR: DIR/<moment>.png for every `every` from --from on.
struct FrameSequence {
    app::Duration every = 0;
    std::string folder;
};

struct Options {
    bool trace = false;
    // Without --until, the story's end at the chosen density (see endAt);
    // 34 000 ms until then, the end at 96 dpi.
    app::Time until = app::milliseconds(34000);
    bool untilGiven = false;
    app::Duration granularity = 0; // 0: the exact nominal clock
    int pixelsPerInch = scene::kDefaultPixelsPerInch;
    std::vector<FrameRequest> frames; // in command-line order
    std::optional<std::string> gif;
    std::optional<std::string> webp;
    std::optional<std::string> video;
    // How many times the GIF and the WebP play; 0 (the default) for ever.
    std::optional<int> loop;
    std::optional<FrameSequence> sequence;
    app::Time from = 0; // where the GIF, the video and the sequence start
    bool quiet = false;
    bool realtime = false;
    bool help = false;
    bool version = false;
    int scale = 1;                            // every export enlarged so many times
    std::optional<int> quality;               // the lossy video's constant quality
    std::optional<image::FrameRate> fps;      // the video's constant frame rate
};

// The most files one --frames-every may write.
constexpr std::int64_t maxSequenceFiles = 100'000;
// The most plays --loop takes: a WebP's loop count is 16 bits.
constexpr int maxPlays = 65535;
// The most frames one video at a constant --fps may have.
constexpr std::int64_t maxVideoFrames = 1'000'000;

// Throws UsageError for anything it does not understand, and for output
// files that cannot all be written as asked (the same one twice, say).
Options parseOptions(const std::vector<std::string>& args);

// Sets --until to `until` when it was not given, and checks what depends
// on it, as parseOptions does when it was; throws UsageError.
void endAt(Options& options, app::Time until);

// Throws UsageError when the exports, `width` × `height` pixels as played,
// would be too large once enlarged by --scale.
void checkScale(const Options& options, int width, int height);

} // namespace replay

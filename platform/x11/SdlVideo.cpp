#include "platform/x11/SdlVideo.h"

#include "app/Backend.h"
#include "platform/x11/PixelLayout.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

namespace {

void setHints()
{
    // The program waits on the X connection itself, so X11 it is, whatever
    // SDL would pick on its own.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // A window like any other: it does not keep the screen saver away, the
    // more so as the program stays on its last picture for ever.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGTERM and SIGINT come through the Linux waiter; SDL's own
    // handlers would only queue a quit event that nothing wakes up for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// Opening the display takes a socket and, while it authenticates, a file
// beside it: SDL then says only "x11 not available".
constexpr int kDescriptorsToOpenADisplay = 2;

// Why the process cannot have `count` more descriptors at once (its limit
// reached, or the system's), when that is so.
std::optional<std::string> descriptorShortage(int count)
{
    std::vector<int> opened;
    std::optional<std::string> reason;
    while (static_cast<int>(opened.size()) < count) {
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE)
                reason = std::strerror(errno);
            break;
        }
        opened.push_back(fd);
    }
    for (const int fd : opened)
        close(fd);
    return reason;
}

// SDL needs memory to start its X11 driver (its libraries, the
// connection's buffers) and, without it, says "x11 not available" too.
// Less room than this left to map, under `ulimit -v`, is taken as the cause.
constexpr std::size_t kMemoryToOpenADisplay = 16u << 20;

std::optional<std::string> memoryShortage()
{
    void* room = mmap(nullptr, kMemoryToOpenADisplay, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return errno == ENOMEM ? std::optional<std::string>(std::strerror(errno)) : std::nullopt;
    munmap(room, kMemoryToOpenADisplay);
    return std::nullopt;
}

} // namespace

SdlVideo::SdlVideo()
{
    setHints();
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        return;
    // Only the display's name is read here, to say which one failed.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        const std::string which = std::string("cannot open the X display \"") + display + "\"";
        // The display may well be there: the program has run out of
        // descriptors, which SDL does not say.
        if (const std::optional<std::string> shortage = descriptorShortage(kDescriptorsToOpenADisplay))
            throw base::Error(base::ErrorKind::System, which + " (" + *shortage + ")");
        if (const std::optional<std::string> shortage = memoryShortage())
            throw base::Error(base::ErrorKind::System, which + " (" + *shortage + ")");
        throw app::BackendUnavailable(which + " (" + SDL_GetError() + ")");
    }
    throw app::BackendUnavailable("cannot open the X display: DISPLAY is not set");
}

SdlVideo::~SdlVideo()
{
    SDL_Quit();
}

void SdlVideo::chooseWindowVisual()
{
    // Pixels are drawn as they are: see trueColorVisual.
    if (const unsigned long visual = trueColorVisual())
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
}

} // namespace platform::x11

#pragma once

#include <csignal>
#include <string>

namespace replay {

// The tool's one answer to SIGINT, SIGTERM, SIGHUP and SIGPIPE while it plays
// headless: a single process-wide handler that takes away every temporary
// file and folder registered below, then ends the process as the signal
// would have ended it. Nothing waits for the work in hand to reach a check,
// so an export stops at once whatever the density, and nothing is left
// behind. An ignored signal (nohup) stays ignored; an ignored SIGPIPE makes
// a closed pipe a failed write, as it does for other tools.
//
// The real-time mode does not install it: the window's backend takes these
// signals as a close request.
void removeTemporariesOnSignals();

// What the handler takes away. Register a name in the same SignalBlock as
// the call that creates it, and unregister it in the same one as the call
// that removes or renames it, so that the list and the disk always agree.
enum class Temporary {
    File, // unlinked
    Folder, // emptied, then removed: the pictures staged in it
    CreatedFolder, // removed if it is empty: a folder the run made for its output
};
// A slot for `path`, or -1 when the list is full (the caller gives up).
int registerTemporary(Temporary kind, const std::string& path);
void unregisterTemporary(int slot);

// Keeps these signals from this thread while it lives, and holds a
// handler that runs on another thread until it ends: creating a file and
// registering it happen together or not at all.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t m_saved;
};

} // namespace replay

#include "tools/replay/Interruption.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace replay {

namespace {

// SIGPIPE too: a reader that goes away (`| head -1`) ends the run quietly,
// by that signal, as it ends any tool that writes to a pipe; what was
// written to files is taken away as for the others.
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A slot holds a string allocated with strdup (nullptr when free) and what
// to do with it. The handler only reads slots and calls async-signal-safe
// system calls.
struct Slot {
    std::atomic<char*> path{nullptr};
    std::atomic<Temporary> kind{Temporary::File};
};
constexpr int slotCount = 64;
std::array<Slot, slotCount> slots;

// Threads inside a SignalBlock. The encoders' threads may receive a signal
// while the main thread is between creating a file and registering it.
std::atomic<int> changing{0};
std::atomic<bool> handling{false};

// Unlinks everything in the folder, then the folder. getdents64 instead of
// readdir, which may allocate.
void removeFolder(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) static char buffer[4096];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                const char* name = buffer + at + 19;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                    ::unlinkat(fd, name, 0);
                at += length;
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

void removeAll(Temporary kind)
{
    for (int i = slotCount - 1; i >= 0; --i) {
        const char* path = slots[i].path.load();
        if (!path || slots[i].kind.load() != kind)
            continue;
        switch (kind) {
        case Temporary::File: ::unlink(path); break;
        case Temporary::Folder: removeFolder(path); break;
        case Temporary::CreatedFolder: ::rmdir(path); break;
        }
    }
}

void removeTemporariesAndDie(int signal)
{
    // One signal is enough: a second one, on another thread, waits for the end.
    if (handling.exchange(true)) {
        for (;;)
            ::pause();
    }
    while (changing.load() > 0) {
        // A file is being made on another thread; its name follows at once.
    }
    removeAll(Temporary::File);
    removeAll(Temporary::Folder);
    removeAll(Temporary::CreatedFolder); // made first, so emptied last
    // As if we had never been here: the default action ends the process
    // once the handler returns and the signal is unblocked.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

sigset_t handledSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : handledSignals)
        sigaddset(&set, s);
    return set;
}

} // namespace

void removeTemporariesOnSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : handledSignals) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndDie;
        action.sa_mask = handledSet();
        ::sigaction(signal, &action, nullptr);
    }
}

int registerTemporary(Temporary kind, const std::string& path)
{
    removeTemporariesOnSignals();
    char* copy = ::strdup(path.c_str());
    if (!copy)
        return -1;
    for (int i = 0; i < slotCount; ++i) {
        char* expected = nullptr;
        if (slots[i].path.compare_exchange_strong(expected, copy)) {
            // Read by a handler only once the SignalBlock around this ends.
            slots[i].kind.store(kind);
            return i;
        }
    }
    std::free(copy);
    return -1;
}

void unregisterTemporary(int slot)
{
    if (slot < 0 || slot >= slotCount)
        return;
    std::free(slots[slot].path.exchange(nullptr));
}

SignalBlock::SignalBlock()
{
    const sigset_t set = handledSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_saved);
    changing.fetch_add(1);
}

SignalBlock::~SignalBlock()
{
    changing.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}

} // namespace replay

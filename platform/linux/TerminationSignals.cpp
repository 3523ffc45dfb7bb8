#include "platform/linux/TerminationSignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

namespace {

sigset_t g_originalMask;
bool g_blocked = false;

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// A forked child (SDL shows its message boxes from one) must not inherit the
// blocked signals: nothing in it reads the signalfd.
void restoreMaskInChild()
{
    pthread_sigmask(SIG_SETMASK, &g_originalMask, nullptr);
}

} // namespace

void TerminationSignals::block()
{
    const sigset_t set = terminationSet();
    sigset_t before;
    if (pthread_sigmask(SIG_BLOCK, &set, &before) != 0 || g_blocked)
        return;
    g_blocked = true;
    // They are the program's own to block: `prechod` blocks them before it
    // runs the program proper, so they are often blocked already here, and
    // a child gets them unblocked whatever the mask the program came with.
    g_originalMask = before;
    sigdelset(&g_originalMask, SIGTERM);
    sigdelset(&g_originalMask, SIGINT);
    pthread_atfork(nullptr, nullptr, restoreMaskInChild);
}

TerminationSignals::TerminationSignals()
{
    block();
    const sigset_t set = terminationSet();
    // Also takes what came before it was made, while the signals were
    // already blocked.
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0) {
        // Without a descriptor a blocked signal would never be seen; the
        // default action at least ends the program. (Descriptors short, the
        // waiter's timer fails next and says so.)
        pthread_sigmask(SIG_SETMASK, &g_originalMask, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool TerminationSignals::received()
{
    if (m_fd < 0)
        return false;
    signalfd_siginfo info[4];
    while (read(m_fd, info, sizeof info) > 0)
        m_received = true;
    return m_received;
}

} // namespace platform

#include "platform/linux/Waiter.h"

#include "base/Error.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace platform {

namespace {

timespec toTimespec(app::Time t)
{
    return {static_cast<time_t>(t / 1'000'000'000), static_cast<long>(t % 1'000'000'000)};
}

bool addToEpoll(int epollFd, int fd)
{
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    return epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &e) == 0;
}

} // namespace

Waiter::Waiter()
{
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    // Without a signalfd the signals were left with their default actions.
    if (m_timerFd < 0 || m_epollFd < 0 || !addToEpoll(m_epollFd, m_timerFd)
        || (m_signals.fd() >= 0 && !addToEpoll(m_epollFd, m_signals.fd()))) {
        const std::string reason = std::strerror(errno);
        closeDescriptors();
        throw base::Error(base::ErrorKind::System, "Cannot create a timer: " + reason);
    }
}

Waiter::~Waiter()
{
    closeDescriptors();
}

void Waiter::closeDescriptors()
{
    if (m_epollFd >= 0)
        close(m_epollFd);
    if (m_timerFd >= 0)
        close(m_timerFd);
    m_epollFd = m_timerFd = -1;
}

void Waiter::watch(int fd)
{
    if (!addToEpoll(m_epollFd, fd))
        throw base::Error(base::ErrorKind::System, std::string("Cannot watch a descriptor: ") + std::strerror(errno));
}

void Waiter::unwatch(int fd)
{
    epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
}

// An absolute timer wakes at the deadline itself, not a rounded relative
// timeout later. Arming it again, or disarming it, also clears an expiry
// from before, so it never needs a read; kept armed at the same deadline it
// stays readable once that has passed, which is right, as the deadline has
// been reached. A zero time would disarm it.
void Waiter::arm(std::optional<app::Time> deadline)
{
    if (deadline == m_armed)
        return;
    itimerspec spec{};
    if (deadline)
        spec.it_value = toTimespec(std::max<app::Time>(*deadline, 1));
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &spec, nullptr);
    m_armed = deadline;
}

Waiter::Wake Waiter::wait(std::optional<app::Time> deadline)
{
    arm(deadline);
    // epoll keeps the descriptors registered, which costs the kernel less
    // per wake-up than poll() setting up its waits every time.
    std::array<epoll_event, 8> ready;
    const int n = epoll_wait(m_epollFd, ready.data(), static_cast<int>(ready.size()), -1);
    Wake wake;
    if (n < 0) {
        // An interrupted wait simply returns and the caller looks again.
        wake.interrupted = wake.watched = wake.other = true;
        return wake;
    }
    for (int i = 0; i < n; ++i) {
        const int fd = ready[i].data.fd;
        if (fd == m_signals.fd())
            m_signalsReady = true;
        if (fd == m_timerFd || fd == m_signals.fd())
            wake.other = true;
        else
            wake.watched = true;
    }
    return wake;
}

bool Waiter::terminationSeen()
{
    if (!m_signalsReady)
        return false;
    m_signalsReady = false;
    return m_signals.received();
}

} // namespace platform

/*
 * Keeps repeating timers, at most one entry per id, and hands out due ticks one per takeDue call,
 * earliest first and ties in start order. It reads no clock: the caller passes `now`.
 */
#include "app/core/Scheduler.h"

#include <algorithm>

namespace app {

void Scheduler::start(Id id, Duration interval, Time now)
{
    stop(id);
    // At least 1, because takeDue divides by it.
    interval = std::max<Duration>(interval, 1);
    m_entries.push_back({id, now, interval, now + interval, m_sequence++});
}

void Scheduler::stop(Id id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

bool Scheduler::running(Id id) const
{
    return std::ranges::any_of(m_entries, [id](const Entry& e) { return e.id == id; });
}

std::optional<Time> Scheduler::nextDue() const
{
    std::optional<Time> next;
    for (const Entry& e : m_entries) {
        if (!next || e.due < *next)
            next = e.due;
    }
    return next;
}

std::optional<Scheduler::Id> Scheduler::takeDue(Time now, Time* dueAt)
{
    Entry* best = nullptr;
    for (Entry& e : m_entries) {
        if (e.due > now)
            continue;
        if (!best || e.due < best->due || (e.due == best->due && e.order < best->order))
            best = &e;
    }
    if (!best)
        return std::nullopt;
    if (dueAt)
        *dueAt = best->due;
    // Every moment of the schedule up to `now` is this one tick; the next is
    // the first one after it.
    const Duration passed = now - best->start;
    // Counting from `start` keeps the phase however late the call comes: start 0, interval 70, now
    // 150 gives (2 + 1) * 70 = 210, the moments 70 and 140 merged.
    best->due = best->start + (passed / best->interval + 1) * best->interval;
    return best->id;
}

} // namespace app

/*
 * A caller that finds the session taken signals an eventfd, so a holder polling it can wake, then
 * blocks on the mutex.
 */
#include "platform/db/postgres/PgConnectionUse.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qor::db::postgres {

PgConnectionUse::PgConnectionUse(std::function<void()> takeOver)
    : takeOver_(std::move(takeOver)), asked_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

PgConnectionUse::~PgConnectionUse()
{
    if (asked_ >= 0)
        close(asked_);
}

void PgConnectionUse::lock()
{
    if (try_lock())
        return;
    // Raised before the signal, so a holder woken by it already sees Wanted.
    ++waiting_;
    if (asked_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(asked_, &one, sizeof one);
    }
    mutex_.lock();
    ++holds_;
    --waiting_;
    try {
        takeOver_();
    } catch (...) {
        // A lock guard whose lock() throws never unlocks, so the hold is undone here.
        unlock();
        throw;
    }
}

void PgConnectionUse::Settle()
{
    if (asked_ < 0)
        return;
    uint64_t count = 0;
    // One read resets the whole count, and returns at once when nobody asked.
    [[maybe_unused]] const ssize_t read = ::read(asked_, &count, sizeof count);
}

}  // namespace qor::db::postgres

#pragma once
// The right to use a connection's session. Each call of the caller holds it for the call; the
// heartbeat only tries it, and while it waits for the answer to its empty statement (long in coming
// on a link that stalls) a call that asks for the session is told to it: the heartbeat hands the
// wait over, and the call waits for that answer as for its own, where it can ask the user whether
// to wait on, which the heartbeat, with no one to ask, cannot.
#include <atomic>
#include <functional>
#include <mutex>

namespace qor::db::postgres {

class PgConnectionUse {
public:
    // takeOver: run by a call that had to wait for the session, once it holds it.
    explicit PgConnectionUse(std::function<void()> takeOver);
    ~PgConnectionUse();
    PgConnectionUse(const PgConnectionUse&) = delete;
    PgConnectionUse& operator=(const PgConnectionUse&) = delete;

    void lock();
    bool try_lock()
    {
        if (!mutex_.try_lock())
            return false;
        ++holds_;
        return true;
    }
    void unlock()
    {
        --holds_;
        mutex_.unlock();
    }
    // How often the thread that holds the session holds it: more than once while a call of its
    // own is under way (an event loop a question turns re-entered it).
    int Holds() const { return holds_; }

    // Whether a call waits for the session now.
    bool Wanted() const { return waiting_ > 0; }
    // Readable (poll) once a call has asked for the session since the last Settle.
    int Asked() const { return asked_; }
    // Forgets the calls asked for before, each of which holds the session by now or is told by
    // Wanted.
    void Settle();

private:
    std::recursive_mutex mutex_;
    std::function<void()> takeOver_;
    std::atomic<int> waiting_ = 0;
    int holds_ = 0;  // changed only by the holder
    int asked_ = -1;
};

}  // namespace qor::db::postgres

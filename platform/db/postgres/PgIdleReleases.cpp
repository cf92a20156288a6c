/*
 * Puts off sending connections' waiting releases until the application's event loop turns, so that
 * one queued call can serve several connections. ReleaseWhenIdle notes the connection and posts
 * SendIdleReleases, which empties the list and sends for those still alive. Connections that could
 * not send are noted again for a timed retry.
 */
#include "platform/db/postgres/PgIdleReleases.h"

#include "platform/db/postgres/PgConnection.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace qor::db::postgres {

namespace {

// A session busy when the event loop turns (a question shown while an answer is awaited) is
// tried again after this while.
constexpr int kRetryMs = 100;

struct Waiting {
    std::mutex mutex;
    std::vector<std::weak_ptr<PgConnection>> connections;
    bool posted = false;
};

Waiting& State()
{
    static Waiting waiting;
    return waiting;
}

bool SameConnection(const std::weak_ptr<PgConnection>& a, const std::weak_ptr<PgConnection>& b)
{
    // Compares ownership, not the pointers held, so entries whose connection has gone still
    // compare without lock().
    return !a.owner_before(b) && !b.owner_before(a);
}

// Adds the connection to those waiting; answers whether a send must be asked for.
bool Note(const std::weak_ptr<PgConnection>& connection)
{
    Waiting& waiting = State();
    const std::lock_guard lock(waiting.mutex);
    if (std::none_of(waiting.connections.begin(), waiting.connections.end(),
                     [&](const std::weak_ptr<PgConnection>& noted) { return SameConnection(noted, connection); }))
        waiting.connections.push_back(connection);
    // Only the call that turns posted from false to true asks for a send; later ones ride on it.
    return !std::exchange(waiting.posted, true);
}

void SendWhenIdle(int afterMs)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (afterMs == 0)
        QMetaObject::invokeMethod(application, &SendIdleReleases, Qt::QueuedConnection);
    else
        QTimer::singleShot(afterMs, application, &SendIdleReleases);
}

}  // namespace

void ReleaseWhenIdle(const std::weak_ptr<PgConnection>& connection)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        if (const std::shared_ptr<PgConnection> held = connection.lock())
            held->SendWaitingReleases();
        return;
    }
    if (Note(connection))
        SendWhenIdle(0);
}

void SendIdleReleases()
{
    Waiting& waiting = State();
    std::vector<std::weak_ptr<PgConnection>> connections;
    {
        const std::lock_guard lock(waiting.mutex);
        // List and flag change under one lock, released before sending: Note takes the same
        // non-recursive mutex and would deadlock.
        connections = std::exchange(waiting.connections, {});
        waiting.posted = false;
    }
    bool busy = false;
    for (const std::weak_ptr<PgConnection>& connection : connections) {
        const std::shared_ptr<PgConnection> held = connection.lock();
        if (held && !held->SendWaitingReleases()) {
            busy = true;
            // This sets posted again, so a ReleaseWhenIdle during the wait queues no call of its
            // own and goes with the retry.
            Note(connection);
        }
    }
    if (busy && QCoreApplication::instance())
        SendWhenIdle(kRetryMs);
}

}  // namespace qor::db::postgres

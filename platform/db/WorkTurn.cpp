/*
 * Keeps one process-wide number that the main thread's event dispatcher advances before it blocks;
 * the first call to find a dispatcher hooks it.
 */
#include "platform/db/WorkTurn.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <atomic>
#include <mutex>

namespace qor::db {

namespace {

std::atomic<uint64_t> turn{1};

bool WatchEventLoop()
{
    const QCoreApplication* application = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher = application ? QAbstractEventDispatcher::instance(application->thread()) : nullptr;
    if (!dispatcher)
        return false;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] { ++turn; });
    return true;
}

}  // namespace

uint64_t CurrentWorkTurn()
{
    static std::mutex watching;
    static bool watched = false;
    {
        // Two threads hooking at once would advance the number twice per wait.
        const std::lock_guard lock(watching);
        if (!watched)
            watched = WatchEventLoop();
    }
    // Until hooked, successive calls from the start give 2, 3, 4.
    return watched ? turn.load() : ++turn;
}

}  // namespace qor::db

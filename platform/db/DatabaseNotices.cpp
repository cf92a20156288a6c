/*
 * Passes each notice to the installed sink, or to Qt's informational log when none is set.
 */
#include "platform/db/DatabaseNotices.h"

#include <QDebug>
#include <mutex>

namespace qor::db {
namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

NoticeSink& Sink()
{
    static NoticeSink sink;
    return sink;
}

}  // namespace

void SetNoticeSink(NoticeSink sink)
{
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

void Notice(const QString& notice)
{
    // Called outside the lock, so a sink may itself send notices.
    NoticeSink sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = Sink();
    }
    if (sink)
        sink(notice);
    else
        qInfo().noquote() << notice;
}

}  // namespace qor::db

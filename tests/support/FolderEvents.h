#pragma once
// Records what happens to the entries of one folder (Linux inotify), so that a test can tell how
// a file was replaced: removed and then created, or renamed over in one step, and how often.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/inotify.h>
#include <unistd.h>

namespace qor::test {

class FolderEvents {
public:
    explicit FolderEvents(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                              IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FolderEvents() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    bool Watching() const { return fd_ >= 0; }

    // Events since the last call, as "deleted <name>", "created <name>", "moved from <name>",
    // "moved to <name>", in order.
    QStringList Take() {
        QStringList events;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = QFile::decodeName(QByteArray(event->name));
                if (event->mask & IN_DELETE) events << QStringLiteral("deleted ") + name;
                if (event->mask & IN_CREATE) events << QStringLiteral("created ") + name;
                if (event->mask & IN_MOVED_FROM) events << QStringLiteral("moved from ") + name;
                if (event->mask & IN_MOVED_TO) events << QStringLiteral("moved to ") + name;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return events;
    }

    // How often the name appeared among the events: created, or renamed onto (a save).
    static qsizetype Appearances(const QStringList& events, const QString& name) {
        return events.count(QStringLiteral("created ") + name) + events.count(QStringLiteral("moved to ") + name);
    }

private:
    int fd_ = -1;
};

}  // namespace qor::test

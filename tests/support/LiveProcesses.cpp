/*
 * Reads the process table from /proc without any lock, so the result is a snapshot: LiveProcesses
 * walks the numbered folders, ReadProcess parses each, and LiveProcessesInGroup filters a fresh
 * list. WaitUntil is independent of them and polls whatever check it is given.
 */
#include "LiveProcesses.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <optional>

namespace qor::test {

namespace {

QByteArray ReadWhole(const QString& path) {
    QFile file(path);
    // A process may end between the listing and this read; the empty result then has no ')' and
    // ReadProcess drops the process.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// /proc/<pid>/stat: "pid (name) state parent group session …"; the name may hold blanks and
// parentheses, so the fields are counted from the last ')'.
std::optional<LiveProcess> ReadProcess(const QString& pid) {
    const QByteArray stat = ReadWhole(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0) return std::nullopt;
    // For "12 (a b) S 1 12 9" the part after ") " splits into S, 1, 12, 9, so group is field 2 and
    // session field 3.
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    if (fields.size() < 4 || fields[0] == "Z" || fields[0] == "X") return std::nullopt;
    return LiveProcess {pid.toInt(), fields[2].toInt(), fields[3].toInt(),
                        ReadWhole(QStringLiteral("/proc/%1/cmdline").arg(pid))};
}

}  // namespace

std::vector<LiveProcess> LiveProcesses() {
    std::vector<LiveProcess> processes;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toInt(&number);
        if (!number) continue;
        if (std::optional<LiveProcess> process = ReadProcess(entry)) processes.push_back(*process);
    }
    return processes;
}

std::vector<LiveProcess> LiveProcessesInGroup(pid_t group) {
    std::vector<LiveProcess> members;
    for (const LiveProcess& process : LiveProcesses())
        if (process.group == group) members.push_back(process);
    return members;
}

bool WaitUntil(const std::function<bool()>& state, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    // The state is checked before the deadline, so it is asked at least once even with a limit of
    // zero.
    while (!state()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace qor::test

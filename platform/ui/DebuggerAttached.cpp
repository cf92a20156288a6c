/*
 * Reads the process's own Linux status file up to the TracerPid line, where a non-zero id means a
 * tracer; an unreadable file counts as no debugger.
 */
#include "platform/ui/DebuggerAttached.h"
#include <QByteArray>
#include <QFile>

namespace qor {

bool IsDebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    const QByteArray key("TracerPid:");
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().toInt() != 0;
    }
    return false;
}

}  // namespace qor

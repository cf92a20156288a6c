#include "OwnedProcess.h"
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qor::test {

namespace {

// A killed program's processes are gone as soon as the system has ended them: this limit only
// keeps a test from hanging on one that cannot be ended, it measures nothing.
constexpr int kEndLimitMs = 60000;

// Run in the child QProcess starts, which shares the test's memory until it executes the guard:
// system calls on the child's own descriptors only. Whatever the test process holds open (a run's
// lock among it) closes there; the guard and the program keep standard input, output and error.
void CloseOnExecFromThree() {
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    rlimit limit {};
    const int end = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                        ? static_cast<int>(limit.rlim_cur)
                        : 65536;
    for (int fd = 3; fd < end; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

}  // namespace

OwnedProcess::~OwnedProcess() {
    Stop();
}

bool OwnedProcess::Start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.setChildProcessModifier(CloseOnExecFromThree);
    process_.start(QStringLiteral(QOR_PROCESS_GUARD),
                   QStringList {QFile::decodeName(socket_), QStringLiteral("--"), program} + arguments);
    if (process_.waitForStarted(-1)) return true;
    error_ = process_.errorString();
    return false;
}

bool OwnedProcess::Finish(std::chrono::milliseconds limit) {
    const bool ended = process_.state() != QProcess::NotRunning &&
                       process_.waitForFinished(static_cast<int>(limit.count()));
    return Stop() && ended;
}

// The guard ends the program when its standard input ends, and itself once every process of the
// program is gone.
bool OwnedProcess::Stop() {
    if (process_.state() == QProcess::NotRunning) return true;
    process_.closeWriteChannel();
    if (process_.waitForFinished(kEndLimitMs)) return true;
    error_ = QStringLiteral("the program's processes did not end");
    process_.kill();
    process_.waitForFinished(-1);
    return false;
}

QString OwnedProcess::Error() {
    return error_.isEmpty() ? QString::fromLocal8Bit(process_.readAllStandardError()) : error_;
}

}  // namespace qor::test

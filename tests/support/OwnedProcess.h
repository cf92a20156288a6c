#pragma once
// A program a test starts, together with everything that program starts in turn: they run in a
// process group of their own and end with this object, whether the program ended by itself, was
// given up on, or the test failed; and when the test process dies, by any signal, they end too.
// Some programs hand their work to a child and return, or keep a helper running: a word processor's
// launcher starts the real one as its child. Ending the launcher alone would leave that child
// running, parentless, with whatever descriptors it inherited.
//
// How: QProcess starts a guard (qor_process_guard) that runs the program in a group of its own,
// adopts every process the program leaves parentless, and ends them all when the program ends or
// its standard input does: the test holds the only writing end, so closing it, or the test dying,
// wakes the guard. The guard's exit, which QProcess sees, means nothing the program started is left.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>

namespace qor::test {

class OwnedProcess {
public:
    OwnedProcess() = default;
    ~OwnedProcess();
    OwnedProcess(const OwnedProcess&) = delete;
    OwnedProcess& operator=(const OwnedProcess&) = delete;

    // A Unix socket the program leaves behind when it is killed: removed once its processes are
    // gone, unless something answers on it. Set before Start.
    void RemoveSocketAfterwards(const QString& path) { socket_ = QFile::encodeName(path); }
    // Starts the program with only standard input (empty), output and error open; false, with
    // Error(), when the guard cannot be started. A program that cannot be executed ends at once
    // with exit code 127 and the reason in Error().
    bool Start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Waits up to `limit` for the program to end by itself, and ends it when it does not; true
    // when it ended by itself. Either way nothing it started is left when this returns, unless
    // Error() says they could not be ended.
    bool Finish(std::chrono::milliseconds limit);
    // Ends the program and everything it started, and waits until they are gone. False when they
    // could not be ended.
    bool Stop();

    int ExitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }
    QByteArray StandardOutput() { return process_.readAllStandardOutput(); }
    QString Error();

private:
    QProcess process_;
    QByteArray socket_;
    QString error_;
};

}  // namespace qor::test

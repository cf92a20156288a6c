#pragma once
// A folder made for the sockets one test makes: in /tmp, whatever TMPDIR is, so that a socket's
// path fits in the 108 bytes the system keeps for it (a long TMPDIR would cut it, and the test
// would listen where nothing connects) and holds nothing a client reads otherwise (libpq takes a
// comma in a socket folder for a list of hosts). The test servers' sockets and the system's own
// (/tmp/.X11-unix, /run/postgresql) lie in such short folders too. Removed with what is in it.
#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace qor::test {

class SocketFolder {
public:
    // Made with the mode given: the user's alone, or one anyone may write for a test that needs it.
    explicit SocketFolder(mode_t mode = 0700);
    ~SocketFolder();
    SocketFolder(const SocketFolder&) = delete;
    SocketFolder& operator=(const SocketFolder&) = delete;

    QString Path() const { return path_; }
    // The path of the socket of that name in the folder, as bind() and connect() take it; empty,
    // with the test failed saying why, when it does not fit.
    QByteArray SocketPath(const QString& name) const;

private:
    QString path_;
};

}  // namespace qor::test

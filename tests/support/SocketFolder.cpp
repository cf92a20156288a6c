/*
 * Makes a uniquely named folder in /tmp, builds socket paths in it and deletes it in the
 * destructor. Trouble is recorded as a test failure, not thrown, so an object without a folder can
 * exist: path_ is then empty, and both SocketPath and the destructor check for that.
 */
#include "tests/support/SocketFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace qor::test {

SocketFolder::SocketFolder(mode_t mode)
{
    // mkdtemp replaces the X's in this buffer, which afterwards holds the folder's real name.
    QByteArray pattern("/tmp/qor-sockets.XXXXXX");
    if (!::mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no folder for the test's sockets in /tmp: " << std::strerror(errno);
        return;
    }
    path_ = QFile::decodeName(pattern);
    if (::chmod(pattern.constData(), mode) != 0) ADD_FAILURE() << "the socket folder " << pattern.constData() << " keeps its mode";
}

SocketFolder::~SocketFolder()
{
    // An empty path would make QDir mean the current folder.
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

QByteArray SocketFolder::SocketPath(const QString& name) const
{
    // The limit applies to encoded bytes, not characters: in UTF-8 an "é" takes two.
    const QByteArray path = QFile::encodeName(path_ + u'/' + name);
    if (path_.isEmpty()) {
        ADD_FAILURE() << "the socket " << name.toStdString() << " has no folder: none could be made";
        return QByteArray();
    }
    // The address keeps the path with its NUL: a path of the address's full size would be cut.
    if (path.size() >= static_cast<qsizetype>(sizeof(sockaddr_un::sun_path))) {
        ADD_FAILURE() << "the socket " << path.constData() << " (" << path.size()
                      << " bytes) does not fit in a socket's address, which holds a path of at most "
                      << sizeof(sockaddr_un::sun_path) - 1 << " bytes";
        return QByteArray();
    }
    return path;
}

}  // namespace qor::test

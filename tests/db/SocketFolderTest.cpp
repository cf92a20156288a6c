// The folder for a test's sockets hands out a socket's path only where the system's address holds
// it whole with its closing NUL: a longer one would be cut, and the test would listen where
// nothing connects.
#include "tests/support/SocketFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/un.h>

using qor::test::SocketFolder;

namespace {

// A name that makes the socket's path in the folder length bytes long.
QString NameForPathOf(const SocketFolder& folder, qsizetype length)
{
    return QString(length - folder.Path().size() - 1, u'n');
}

}  // namespace

TEST(SocketFolder, HandsOutOnlyPathsTheAddressHoldsWithTheirNul)
{
    const SocketFolder folder;
    constexpr qsizetype kAddress = sizeof(sockaddr_un::sun_path);
    ASSERT_EQ(kAddress, 108);
    const QString longest = NameForPathOf(folder, kAddress - 1);
    EXPECT_EQ(folder.SocketPath(longest).size(), kAddress - 1);
    for (const qsizetype length : {kAddress, kAddress + 1}) {
        SCOPED_TRACE(length);
        const QString name = NameForPathOf(folder, length);
        QByteArray path = "not asked";
        EXPECT_NONFATAL_FAILURE(path = folder.SocketPath(name),
                                "does not fit in a socket's address, which holds a path of at most 107 bytes");
        EXPECT_TRUE(path.isEmpty()) << path.constData();
    }
}

#pragma once
// The server types a connection may use, and where an alias leads. The enumeration itself lives
// in a gadget so that its names have a text form (for streamed sets such as
// "[stADS_REMOTE, stADS_LOCAL, stADS_AIS]"); the global names below are the ones code uses.
#include "platform/component/EnumSet.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace qor::db {
class AdsServerTypeNames {
    Q_GADGET
public:
    enum Type { stADS_REMOTE, stADS_LOCAL, stADS_AIS };
    Q_ENUM(Type)
};
}  // namespace qor::db

using TAdsServerType = qor::db::AdsServerTypeNames::Type;
inline constexpr TAdsServerType stADS_REMOTE = qor::db::AdsServerTypeNames::stADS_REMOTE;
inline constexpr TAdsServerType stADS_LOCAL = qor::db::AdsServerTypeNames::stADS_LOCAL;
inline constexpr TAdsServerType stADS_AIS = qor::db::AdsServerTypeNames::stADS_AIS;
using TAdsServerTypes = qor::EnumSet<TAdsServerType>;

namespace qor::db {

// Where an alias leads: a data folder or dictionary file, and the server type that serves it.
// A remote or Internet alias also names the server's address and port, and the role its
// connections use unless a connection names its own.
struct AliasTarget {
    QString path;
    TAdsServerType serverType = stADS_LOCAL;
    QString host{};
    QString port{};
    QString user{};
    // The alias file the target was read from, for messages; empty when it came from elsewhere.
    QString file{};
};

// Resolves alias names (the alias file is read above this layer); nullopt for an unknown alias.
using AliasResolver = std::function<std::optional<AliasTarget>(const QString& alias)>;
// Installs the resolver; an empty function removes it.
void SetAliasResolver(AliasResolver resolver);
std::optional<AliasTarget> ResolveAlias(const QString& alias);

// The port the alias file keeps for a server (its LAN or Internet port), empty when it keeps none,
// and the file that keeps it. Installed above this layer, like the alias resolver.
struct ServerPort {
    ServerPort(QString port = {}, QString file = {}) : port(std::move(port)), file(std::move(file)) {}
    QString port;
    QString file;
};
using ServerPortResolver = std::function<ServerPort(const QString& host, TAdsServerType type)>;
void SetServerPortResolver(ServerPortResolver resolver);

// A path that names a share on a server (\\server\qor\qor.add or //server/...).
bool IsServerPath(const QString& path);

// What a connection or dictionary with these settings opens: the database file of a local data
// folder, or the text form of a ServerTarget for a remote (LAN: TLS and SCRAM bound to it required,
// the certificate verified when the installation names a CA file) or Internet (certificate
// always verified) server, whose role is user, else the alias's. A connect
// path on a server is reached as remote unless the connection allows only the Internet type,
// at the port the alias file keeps for that server. An empty port is the server type's own; any
// other that is not a number from 1 to 65535 is refused. Raises
// Adsset::AdsError for settings that cannot work, Adscnnct::AdsError when the target cannot be
// named (an unknown alias, a missing dictionary file, a server path without a server).
QString ConnectionTarget(const QString& aliasName, const QString& connectPath, TAdsServerTypes serverTypes,
                         const QString& user = QString());

// The default ports of the server types.
inline constexpr int DefaultLanPort = 6262;
inline constexpr int DefaultInternetPort = 6263;

}  // namespace qor::db

#include "platform/db/TAdsServerTypes.h"
#include "platform/db/AliasServerTarget.h"

#include "platform/db/AdsErrors.h"
#include "platform/db/Database.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"

#include <QFileInfo>
#include <algorithm>
#include <mutex>

namespace qor::db {
namespace {

std::mutex& ResolverMutex()
{
    static std::mutex mutex;
    return mutex;
}

AliasResolver& Resolver()
{
    static AliasResolver resolver;
    return resolver;
}

ServerPortResolver& PortResolver()
{
    static ServerPortResolver resolver;
    return resolver;
}


QString ServerTypeWord(TAdsServerType type)
{
    switch (type) {
    case stADS_REMOTE: return QStringLiteral("Remote");
    case stADS_AIS: return QStringLiteral("Internet");
    default: return QStringLiteral("Local");
    }
}

// The server and share of "\\\\192.168.1.5\\qor\\qor.add" (or with "/").
std::pair<QString, QString> ServerAndShare(const QString& path)
{
    QString text = path;
    text.replace(u'\\', u'/');
    const QStringList parts = text.split(u'/', Qt::SkipEmptyParts);
    return {parts.value(0), parts.value(1)};
}

// A dictionary's user names take any case, the server's role names only their own: the
// installation's two roles keep their one spelling whatever case the caller wrote.
QString ServerRole(const QString& user)
{
    for (const QLatin1String role : {QLatin1String("ADSSYS"), QLatin1String("Trevalin")}) {
        if (user.compare(role, Qt::CaseInsensitive) == 0)
            return role;
    }
    return user;
}

// A message that begins with where a setting came from ("the alias ...").
QString Sentence(const QString& text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

// The port of a remote or Internet target: the server type's own when the alias file keeps none.
// A port that is no port is refused rather than taken for the default, which would lead the
// workstation to another server than the one the alias file names.
int ServerPortNumber(const AliasTarget& target, const QString& source)
{
    const bool internet = target.serverType == stADS_AIS;
    const QString text = target.port.trimmed();
    if (text.isEmpty())
        return internet ? DefaultInternetPort : DefaultLanPort;
    const bool digits = text.size() <= 5
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const int port = digits ? text.toInt() : 0;
    if (port >= 1 && port <= 65535)
        return port;
    const QString file = target.file.isEmpty() ? QStringLiteral("the alias file") : target.file;
    throw Adsset::AdsError(QStringLiteral("%1 cannot be used: %2 keeps the port \"%3\" for it (%4), and a port "
                                          "is a number from 1 to 65535.")
                               .arg(Sentence(source), file, target.port,
                                    internet ? QStringLiteral("INTERNET_PORT") : QStringLiteral("LAN_PORT")),
                           EADSDatabaseError::CannotOpen);
}

QString ServerTargetText(const AliasTarget& target, const QString& user, const QString& source)
{
    const auto [pathHost, share] = ServerAndShare(target.path);
    ServerTarget server;
    server.host = target.host.trimmed().isEmpty() ? pathHost : target.host.trimmed();
    server.port = ServerPortNumber(target, source);
    server.database = share;
    // The role is the connection's alone: an alias file anyone may edit never chooses it. A
    // connection that names none (one placed on a form) is the workstation's data role.
    server.user = ServerRole(user.trimmed().isEmpty() ? QStringLiteral("Trevalin") : user.trimmed());
    // Where the installation has its authority, a LAN server proves who it is as well.
    const bool verify = target.serverType == stADS_AIS || !InstalledServerSettings().caFile.isEmpty();
    server.tls = verify ? ServerTarget::Tls::Verify : ServerTarget::Tls::Require;
    if (server.host.isEmpty() || server.database.isEmpty())
        throw Adscnnct::AdsError(QStringLiteral("%1 names no server and share (\\\\server\\share\\qor.add).").arg(source),
                                 EADSDatabaseError::CannotOpen);
    if (const QString fault = server.Fault(); !fault.isEmpty())
        throw Adsset::AdsError(QStringLiteral("%1 cannot be used: the %2.").arg(Sentence(source), fault),
                               EADSDatabaseError::CannotOpen);
    // libpq makes no TLS over a Unix socket, whatever it is asked for.
    if (target.serverType == stADS_AIS && server.host.startsWith(u'/'))
        throw Adsset::AdsError(QStringLiteral("%1 is an Internet alias, which reaches its server over the network with "
                                              "the server's certificate checked; %2 is a folder of this computer.")
                                   .arg(Sentence(source), server.host),
                               EADSDatabaseError::CannotOpen);
    // No TLS over a socket: the server proves itself by owning it (the connection checks that).
    if (server.host.startsWith(u'/'))
        server.tls = ServerTarget::Tls::Require;
    return server.ToText();
}

// A connect path names no server type: a server share is remote unless only Internet is allowed.
AliasTarget PathTarget(const QString& path, TAdsServerTypes serverTypes)
{
    AliasTarget target;
    target.path = path;
    if (!IsServerPath(path))
        return target;
    const bool internetOnly = serverTypes.Contains(stADS_AIS) && !serverTypes.Contains(stADS_REMOTE);
    target.serverType = internetOnly ? stADS_AIS : stADS_REMOTE;
    ServerPortResolver resolver;
    {
        std::lock_guard lock(ResolverMutex());
        resolver = PortResolver();
    }
    target.host = ServerAndShare(path).first;
    if (resolver) {
        const ServerPort port = resolver(target.host, target.serverType);
        target.port = port.port;
        target.file = port.file;
    }
    return target;
}
}  // namespace

bool IsServerPath(const QString& path)
{
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

void SetServerPortResolver(ServerPortResolver resolver)
{
    std::lock_guard lock(ResolverMutex());
    PortResolver() = std::move(resolver);
}

void SetAliasResolver(AliasResolver resolver)
{
    std::lock_guard lock(ResolverMutex());
    Resolver() = std::move(resolver);
}

std::optional<AliasTarget> ResolveAlias(const QString& alias)
{
    AliasResolver resolver;
    {
        std::lock_guard lock(ResolverMutex());
        resolver = Resolver();
    }
    return resolver ? resolver(alias) : std::nullopt;
}

QString ConnectionTarget(const QString& aliasName, const QString& connectPath, TAdsServerTypes serverTypes,
                         const QString& user)
{
    AliasTarget target;
    QString source;
    if (!connectPath.trimmed().isEmpty()) {
        target = PathTarget(connectPath.trimmed(), serverTypes);
        source = target.path;
    } else if (!aliasName.trimmed().isEmpty()) {
        const auto resolved = ResolveAlias(aliasName.trimmed());
        if (!resolved)
            throw Adscnnct::AdsError(QStringLiteral("The alias \"%1\" is not defined.").arg(aliasName),
                                     EADSDatabaseError::CannotOpen);
        target = *resolved;
        source = QStringLiteral("the alias \"%1\" (%2)").arg(aliasName, target.path);
    } else {
        throw Adsset::AdsError(QStringLiteral("Neither an alias nor a connection path is set."),
                               EADSDatabaseError::CannotOpen);
    }
    if (!serverTypes.IsEmpty() && !serverTypes.Contains(target.serverType))
        throw Adsset::AdsError(QStringLiteral("%1 needs the %2 server type, which this connection does not allow.")
                                   .arg(source, ServerTypeWord(target.serverType)),
                               EADSDatabaseError::ServerNotAvailable);
    if (target.serverType != stADS_LOCAL)
        return ServerTargetText(target, user, source);
    // The engine's own text for a server would choose the role and the link's security itself.
    if (target.path.trimmed().startsWith(QLatin1String("qorserver:"), Qt::CaseInsensitive))
        throw Adsset::AdsError(QStringLiteral("%1 is not a data folder or data dictionary; a database server is "
                                              "reached through a remote or Internet alias.").arg(Sentence(source)),
                               EADSDatabaseError::CannotOpen);
    QString path = target.path;
    path.replace(u'\\', u'/');
    const QString file = Database::DatabaseFileOf(path);
    if (!QFileInfo(file).isFile())
        throw Adscnnct::AdsError(QStringLiteral("There is no data dictionary at %1.").arg(file),
                                 EADSDatabaseError::CannotOpen);
    return file;
}

QString ServerConnectionTarget(const AliasTarget& target, const QString& user)
{
    return ServerTargetText(target, user, target.path);
}

}  // namespace qor::db

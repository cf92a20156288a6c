#include "platform/db/ServerTarget.h"

#include "platform/rtl/TIniFile.h"
#include "platform/rtl/ProgramFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace qor::db {
namespace {

const QString Scheme = QStringLiteral("qorserver");

bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A host name, an IPv4 or IPv6 address, or an absolute socket folder. libpq reads a comma as the
// start of another host, and a blank or a quote would change how its connection string reads.
bool IsServerAddress(const QString& host)
{
    if (host.startsWith(u'/'))
        return !host.contains(u',');
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_-]*[A-Za-z0-9_])?(\\.[A-Za-z0-9_]([A-Za-z0-9_-]*[A-Za-z0-9_])?)*$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*$"));
    if (!name.match(host).hasMatch() && !ipv6.match(host).hasMatch())
        return false;
    // What the target's text form cannot hold would be lost on the way to the connection.
    QUrl url;
    url.setHost(host, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

}  // namespace

QString ServerTarget::Fault() const
{
    const std::pair<const QString*, const char*> values[] = {
        {&host, "server address"}, {&database, "share"}, {&user, "user name"}};
    for (const auto& [value, what] : values) {
        if (HasControlCharacter(*value))
            return QStringLiteral("%1 holds a control character").arg(QLatin1String(what));
    }
    if (!IsServerAddress(host))
        return QStringLiteral("server address \"%1\" is not a host name, an IP address or a socket folder").arg(host);
    return QString();
}

QString ServerTarget::ToText() const
{
    QUrl url;
    url.setScheme(Scheme);
    url.setUserName(user);
    // A socket folder is a path, not a host name: it rides in the query, the host stays empty. It
    // is encoded here and decoded once when read, so that a '%' in the folder's name stays a '%'.
    QString query;
    if (host.startsWith(u'/'))
        query = QStringLiteral("socket=") + QString::fromLatin1(QUrl::toPercentEncoding(host, "/")) + u'&';
    else
        url.setHost(host);
    if (port > 0) url.setPort(port);
    url.setPath(u'/' + database);
    query += QStringLiteral("tls=") + (tls == Tls::Verify ? QStringLiteral("verify") : QStringLiteral("require"));
    url.setQuery(query, QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<ServerTarget> ServerTarget::FromText(const QString& text)
{
    if (!text.startsWith(Scheme + u':', Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    const QString socket = QStringLiteral("socket");
    ServerTarget target;
    target.user = url.userName();
    target.host = query.hasQueryItem(socket)
                      ? QUrl::fromPercentEncoding(query.queryItemValue(socket, QUrl::FullyEncoded).toLatin1())
                      : url.host();
    target.port = url.port(0);
    target.database = url.path(QUrl::FullyDecoded).mid(1);
    target.tls = query.queryItemValue(QStringLiteral("tls")) == QLatin1String("verify") ? Tls::Verify : Tls::Require;
    if (target.host.isEmpty() || target.database.isEmpty() || !target.Fault().isEmpty())
        return std::nullopt;
    return target;
}

// A socket folder is no host: "host:port" would read as one.
QString ServerTarget::Display() const
{
    if (host.startsWith(u'/'))
        return port > 0 ? QStringLiteral("%1 (socket folder), port %2, database %3").arg(host).arg(port).arg(database)
                        : QStringLiteral("%1 (socket folder), database %2").arg(host, database);
    return port > 0 ? QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database) : host + u'/' + database;
}

QString ServerTarget::DisplayOf(const QString& folderOrText)
{
    const auto server = FromText(folderOrText);
    return server ? server->Display() : folderOrText;
}

ServerSettings InstalledServerSettings()
{
    TIniFile ini(QDir(ProgramFolder()).filePath(QStringLiteral("Security.ini")));
    const QString section = QStringLiteral("Database Server");
    return {ini.ReadString(section, QStringLiteral("CAFile"), QString()),
            ini.ReadString(section, QStringLiteral("PassFile"), QString()),
            ini.ReadString(section, QStringLiteral("ServerUser"), QString())};
}

}  // namespace qor::db

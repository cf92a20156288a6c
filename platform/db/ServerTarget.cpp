#include "platform/db/ServerTarget.h"

#include "platform/rtl/TIniFile.h"
#include "platform/rtl/ProgramFolder.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace qor::db {
namespace {

const QString Scheme = QStringLiteral("qorserver");

}  // namespace

QString ServerTarget::ToText() const
{
    QUrl url;
    url.setScheme(Scheme);
    url.setUserName(user);
    // A socket folder is a path, not a host name: it rides in the query, the host stays empty.
    QUrlQuery query;
    if (host.startsWith(u'/'))
        query.addQueryItem(QStringLiteral("socket"), host);
    else
        url.setHost(host);
    if (port > 0) url.setPort(port);
    url.setPath(u'/' + database);
    query.addQueryItem(QStringLiteral("tls"), tls == Tls::Verify ? QStringLiteral("verify") : QStringLiteral("prefer"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<ServerTarget> ServerTarget::FromText(const QString& text)
{
    if (!text.startsWith(Scheme + u':', Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QUrlQuery query(url);
    ServerTarget target;
    target.user = url.userName();
    target.host = query.hasQueryItem(QStringLiteral("socket")) ? query.queryItemValue(QStringLiteral("socket"), QUrl::FullyDecoded)
                                                               : url.host();
    target.port = url.port(0);
    target.database = url.path(QUrl::FullyDecoded).mid(1);
    target.tls = query.queryItemValue(QStringLiteral("tls")) == QLatin1String("verify") ? Tls::Verify : Tls::Prefer;
    if (target.host.isEmpty() || target.database.isEmpty())
        return std::nullopt;
    return target;
}

QString ServerTarget::Display() const
{
    const QString where = host.startsWith(u'/') ? QStringLiteral("the server at %1").arg(host) : host;
    return port > 0 ? QStringLiteral("%1:%2/%3").arg(where).arg(port).arg(database) : where + u'/' + database;
}

ServerSettings InstalledServerSettings()
{
    TIniFile ini(QDir(ProgramFolder()).filePath(QStringLiteral("Security.ini")));
    const QString section = QStringLiteral("Database Server");
    return {ini.ReadString(section, QStringLiteral("CAFile"), QString()),
            ini.ReadString(section, QStringLiteral("PassFile"), QString())};
}

}  // namespace qor::db

#include "data/AliasResolver.h"
#include "data/QorAlias.h"
#include "foundation/Qorpaths.h"
#include "foundation/Qorstatus.h"
#include "platform/db/DatabaseNotices.h"
#include "platform/db/ServerTarget.h"
#include <QDir>

namespace qor {

std::optional<db::AliasTarget> ResolveAdsAlias(const QString& alias) {
    const auto entry = MakeAliasIni();
    if (!entry->ReadAlias(alias, nullptr)) return std::nullopt;
    db::AliasTarget target;
    target.serverType = entry->ServerType;
    target.path = entry->Path;
    target.host = entry->IpAddress;
    target.port = entry->Port;
    target.user = entry->UserName;
    target.file = entry->FileName();
    // A server's target text is no path: made absolute it would name a folder of the program.
    if (target.serverType == stADS_LOCAL && QDir::isRelativePath(target.path) && !db::ServerTarget::FromText(target.path))
        target.path = QDir::cleanPath(QDir(InExeDir()).absoluteFilePath(target.path));
    return target;
}

db::ServerPort ResolveServerPort(const QString& host, TAdsServerType type) {
    const auto entry = MakeAliasIni();
    return {entry->ReadString(host, type == stADS_AIS ? QStringLiteral("INTERNET_PORT") : QStringLiteral("LAN_PORT"),
                              QString()),
            entry->FileName()};
}

void InstallAliasResolver() {
    db::SetAliasResolver(&ResolveAdsAlias);
    db::SetServerPortResolver(&ResolveServerPort);
    db::SetNoticeSink(&LogNote);
}

namespace {
// Connections made by any code that links this library find the aliases of ads.ini.
const bool installedAtLoad = (InstallAliasResolver(), true);
}  // namespace

}  // namespace qor

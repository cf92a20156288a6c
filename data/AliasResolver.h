#pragma once
// Lets connections and dictionaries open an alias of ads.ini: "QOR" or "QorLocal" leads to the
// qor.add of the alias's folder. Remote and Internet aliases lead to their server at the address
// and port the file keeps, and a connect path on a server share to the port kept for that server.
// The resolvers, and the log that takes the database layer's notices, are installed when the
// library is loaded; installing them again does no harm.
#include "platform/db/TAdsServerTypes.h"
#include <QString>
#include <optional>

namespace qor {
void InstallAliasResolver();
// What ads.ini says of the alias: a relative local folder is taken from the program folder, where
// connections run. nullopt when the file lacks the alias.
std::optional<db::AliasTarget> ResolveAdsAlias(const QString& alias);
// The port ads.ini keeps for a server of that type (LAN_PORT or INTERNET_PORT of the server's
// section), empty when it keeps none, and the file's name.
db::ServerPort ResolveServerPort(const QString& host, TAdsServerType type);
}  // namespace qor

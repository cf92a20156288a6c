#pragma once
// Lets connections and dictionaries open an alias of ads.ini: "QOR" or "QorLocal" leads to the
// qor.add of the alias's folder. Remote and Internet aliases lead to their server, which the
// connection refuses with a clear message while no database server is configured.
// The resolver is installed when the library is loaded; installing it again does no harm.
#include "platform/db/TAdsServerTypes.h"
#include <QString>
#include <optional>

namespace qor {
void InstallAliasResolver();
// What ads.ini says of the alias: a relative local folder is taken from the program folder, where
// connections run. nullopt when the file lacks the alias.
std::optional<db::AliasTarget> ResolveAdsAlias(const QString& alias);
}  // namespace qor

#pragma once
// Where a remote or Internet alias's target leads, for a caller that has the target's pieces
// rather than an alias of the alias file (a server named by its address).
#include "platform/db/TAdsServerTypes.h"

namespace qor::db {

// What a remote or Internet server target opens, as ConnectionTarget gives it for an alias of that
// target: the text form of its ServerTarget, whose role is user. Raises Adscnnct::AdsError when
// the target names no server and share.
QString ServerConnectionTarget(const AliasTarget& target, const QString& user);

}  // namespace qor::db

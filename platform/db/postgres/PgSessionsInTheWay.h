#pragma once
// The sessions another session's structure change had to wait for: every other session of the
// database whose open transaction holds one of its tables, as the administrator tells them apart
// at the server (the workstation's address and program, since when, and the server's process by
// which one is ended). Nothing of what they sent or hold is named.
#include <QString>

namespace qor::db::postgres {

class PgConnection;

// A sentence naming them, or empty when none is seen any more (it ended meanwhile).
QString SessionsInTheWay(PgConnection& connection);

}  // namespace qor::db::postgres

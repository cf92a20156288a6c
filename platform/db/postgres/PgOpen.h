#pragma once
// The server engine's entry point: the database interface over a dictionary on a PostgreSQL
// server. Only Database::Open calls it.
#include "platform/db/Database.h"
#include "platform/db/ServerTarget.h"

#include <memory>
#include <vector>

namespace qor::db::postgres {

// Connects to the target's database as its role. A database without the dictionary's
// catalogue is given one made from createFrom when that is set (the administrator role only),
// and refused unchanged otherwise. Raises EADSDatabaseError naming the server.
std::shared_ptr<Database> OpenServerDatabase(const ServerTarget& target, const std::vector<TableDef>* createFrom);

// Why a data set may not be copied onto the target's database, as its role: the server cannot be
// reached or refuses the role, the role may not create tables there, or the database holds
// tables already. Empty when the copy may go on. Changes nothing on the server.
QString CopyDestinationRefusal(const ServerTarget& target);

// The exchanges every connection of the process has made with a server so far.
uint64_t ServerExchanges();

}  // namespace qor::db::postgres

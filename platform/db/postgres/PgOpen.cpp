#include "platform/db/postgres/PgOpen.h"

#include "platform/db/postgres/PgDatabase.h"

namespace qor::db::postgres {

std::shared_ptr<Database> OpenServerDatabase(const ServerTarget& target, const std::vector<TableDef>* createFrom)
{
    return std::make_shared<PgDatabase>(target, InstalledServerSettings(), createFrom);
}

}  // namespace qor::db::postgres

#include "platform/db/postgres/PgOpen.h"

#include "platform/db/AdsErrors.h"
#include "platform/db/EADSDatabaseError.h"

namespace qor::db::postgres {

std::shared_ptr<Database> OpenServerDatabase(const ServerTarget& target, const std::vector<TableDef>*)
{
    throw Adscnnct::AdsError(QStringLiteral("No database server is configured: %1 cannot be reached.").arg(target.Display()),
                            EADSDatabaseError::ServerNotAvailable);
}

}  // namespace qor::db::postgres

/*
 * Opens a server data set, reports the process's exchange count, and decides whether a database
 * can receive a copy. The copy check uses a short-lived connection of its own and asks only SELECT
 * counts, stopping at the first reason to refuse.
 */
#include "platform/db/postgres/PgOpen.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/postgres/PgConnection.h"
#include "platform/db/postgres/PgDatabase.h"

#include <algorithm>

namespace qor::db::postgres {

std::shared_ptr<Database> OpenServerDatabase(const ServerTarget& target, const std::vector<TableDef>* createFrom)
{
    return std::make_shared<PgDatabase>(target, InstalledServerSettings(), createFrom);
}

uint64_t ServerExchanges()
{
    return PgConnection::AllRoundTrips();
}

namespace {

int64_t Count(PgConnection& connection, const QByteArray& sql)
{
    const ResultSet result = connection.Query(sql);
    return result.rows.empty() ? 0 : result.rows[0][0].AsInteger();
}

}  // namespace

// Tables of the data set and of anything else count; the catalogue alone (left by an open that
// made it, with no table in it) does not.
QString CopyDestinationRefusal(const ServerTarget& target)
{
    try {
        PgConnection connection(target, InstalledServerSettings());
        // With no current schema the inner SELECT gives no row, so that case counts 0 and is
        // refused like a missing CREATE right.
        if (Count(connection, "SELECT count(*) FROM (SELECT 1 WHERE current_schema() IS NOT NULL AND "
                              "has_schema_privilege(current_schema(), 'CREATE')) AS allowed") == 0)
            return QStringLiteral("The role %1 may not create tables in the database %2: make the database owned "
                                  "by %1, or grant it CREATE on the schema public.").arg(target.user, target.Display());
        // The backslashes make each underscore literal; bare, LIKE would let it match any
        // character. Views, materialized views and foreign tables count too.
        const int64_t tables = Count(connection, "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                                 "c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN "
                                                 "('r', 'p', 'v', 'm', 'f') AND c.relname NOT LIKE 'qor\\_dd\\_%'");
        // to_regclass gives null for a missing table, so this counts 0 where naming qor_dd_tables
        // directly would raise an error.
        const bool catalogued = Count(connection, "SELECT count(*) FROM pg_class WHERE oid = to_regclass('qor_dd_tables')") > 0;
        const int64_t entries = catalogued ? Count(connection, "SELECT count(*) FROM qor_dd_tables") : 0;
        // The larger count, not the sum, since a table may be in both: 3 tables with 3 entries are
        // reported as 3, not 6.
        if (tables > 0 || entries > 0)
            return QStringLiteral("The database %1 is not empty: it holds %2 tables. A copy goes only into an empty "
                                  "database; nothing was changed.").arg(target.Display()).arg(std::max(tables, entries));
    } catch (const EADSDatabaseError& error) {
        // A failed connection or query becomes the refusal's text, so the caller handles one kind
        // of answer.
        return error.Message;
    }
    return QString();
}

}  // namespace qor::db::postgres

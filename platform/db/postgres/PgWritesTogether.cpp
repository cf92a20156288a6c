// Writes sent together: a caller's statements that stand or fall as one, in one exchange.
#include "platform/db/postgres/PgDatabase.h"

namespace qor::db::postgres {

// Without values the statements go as one text, which the server runs in order and stops at the
// first that fails: outside a transaction as one transaction of its own, inside one between a
// savepoint and its release, so that a failure undoes them all and the transaction goes on.
void PgDatabase::ExecuteTogether(const QStringList& statements)
{
    const auto guard = connection_->CallerStatements();
    QByteArray script;
    for (const QString& sql : statements)
        script += Adapted(sql) + "\n;";
    MoveEveryTable();
    connection_->ExecuteScript(script);
}

}  // namespace qor::db::postgres

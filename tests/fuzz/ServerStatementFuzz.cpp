// Statement text through the dialect adapter for the database server, and on to the server's own
// SQL (see StatementFuzz.h).
#include "platform/db/postgres/PgDialect.h"
#include "platform/db/postgres/PgNative.h"
#include "tests/fuzz/StatementFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const qor::db::TableLookup tables = qor::fuzz::FuzzTables();
    return qor::fuzz::RunStatement(
        data, size,
        [](const QString& sql) {
            return qor::db::postgres::AdaptSqlForServer(sql, tables, {QStringLiteral("Person")});
        },
        [](const QString& adapted) { return qor::db::postgres::NativeToServer(adapted, tables); });
}

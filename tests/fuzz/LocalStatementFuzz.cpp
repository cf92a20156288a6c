// Statement text through the dialect adapter for a data folder's engine (see StatementFuzz.h).
#include "tests/fuzz/StatementFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const qor::db::TableLookup tables = qor::fuzz::FuzzTables();
    return qor::fuzz::RunStatement(data, size, [](const QString& sql) {
        return qor::db::AdaptSql(sql, tables, {QStringLiteral("Person")});
    });
}

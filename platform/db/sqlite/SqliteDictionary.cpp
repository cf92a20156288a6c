/*
 * Makes and recognizes the qor_dd_ tables that hold the dictionary's tables, fields, indexes and
 * properties in the same database as the data.
 */
#include "platform/db/sqlite/SqliteDictionary.h"

namespace qor::db::sqlite {

bool SqliteDictionary::IsMetaTable(const QString& name)
{
    // The sqlite_ prefix covers the engine's own tables, such as sqlite_sequence.
    return name.startsWith(QLatin1String("qor_dd_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

bool SqliteDictionary::HasMetaTables()
{
    // One table stands for the whole set, and its name is compared with case, so it must match the
    // spelling in CreateMetaTables.
    return !connection_.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'qor_dd_tables'").rows.empty();
}

void SqliteDictionary::CreateMetaTables()
{
    // Tables already there keep their rows. The NOCASE keys make Orders and ORDERS one entry.
    connection_.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS qor_dd_tables (name TEXT PRIMARY KEY COLLATE NOCASE, position INTEGER,"
        " primary_index TEXT);"
        "CREATE TABLE IF NOT EXISTS qor_dd_fields (table_name TEXT COLLATE NOCASE, position INTEGER,"
        " name TEXT COLLATE NOCASE, type_code INTEGER, type_word TEXT, length INTEGER, decimals INTEGER,"
        " default_value TEXT, PRIMARY KEY (table_name, name));"
        "CREATE TABLE IF NOT EXISTS qor_dd_indexes (table_name TEXT COLLATE NOCASE, position INTEGER,"
        " name TEXT COLLATE NOCASE, expression TEXT, is_unique INTEGER, descending INTEGER,"
        " case_insensitive INTEGER, PRIMARY KEY (table_name, name));"
        "CREATE TABLE IF NOT EXISTS qor_dd_properties (table_name TEXT COLLATE NOCASE,"
        " property TEXT COLLATE NOCASE, value TEXT, PRIMARY KEY (table_name, property));");
}

}  // namespace qor::db::sqlite

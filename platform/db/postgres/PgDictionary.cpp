#include "platform/db/postgres/PgDictionary.h"
#include "platform/db/SchemaSql.h"
#include "platform/db/postgres/PgDdl.h"

namespace qor::db::postgres {

bool PgDictionary::IsMetaTable(const QString& name)
{
    return name.startsWith(QLatin1String("qor_dd_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
}

bool PgDictionary::HasMetaTables()
{
    const ResultSet found = connection_.Query("SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"
                                              " AND tablename IN ('qor_dd_tables', 'qor_dd_writes')");
    bool tables = false;
    hasWriteMarks_ = false;
    for (const std::vector<Variant>& row : found.rows) {
        tables = tables || row.at(0).AsString() == QLatin1String("qor_dd_tables");
        hasWriteMarks_ = hasWriteMarks_ || row.at(0).AsString() == QLatin1String("qor_dd_writes");
    }
    return tables;
}

// One row for each session that wrote outside a transaction or committed one: the number of its
// last write stored, and for a write that hands back rows by their row id, the last row id and
// how many rows. A role reads and writes only its own rows.
void PgDictionary::CreateWriteMarks()
{
    connection_.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS qor_dd_writes (session uuid PRIMARY KEY, write_no bigint NOT NULL,"
        " last_row bigint, written bigint, owner name NOT NULL DEFAULT current_user,"
        " touched timestamptz NOT NULL DEFAULT now());"
        "ALTER TABLE qor_dd_writes ENABLE ROW LEVEL SECURITY;"
        "DROP POLICY IF EXISTS qor_own_writes ON qor_dd_writes;"
        "CREATE POLICY qor_own_writes ON qor_dd_writes USING (owner = current_user) WITH CHECK (owner = current_user);"
        "GRANT SELECT, INSERT, UPDATE, DELETE ON qor_dd_writes TO PUBLIC;");
    hasWriteMarks_ = true;
}

// Names compare without case (citext), as the dictionary's names do everywhere.
void PgDictionary::CreateMetaTables()
{
    connection_.ExecuteScript(
        "CREATE EXTENSION IF NOT EXISTS citext;"
        "CREATE TABLE IF NOT EXISTS qor_dd_tables (name citext PRIMARY KEY, position integer, primary_index text);"
        "CREATE TABLE IF NOT EXISTS qor_dd_fields (table_name citext, position integer, name citext,"
        " type_code integer, type_word text, length integer, decimals integer, default_value text,"
        " PRIMARY KEY (table_name, name));"
        "CREATE TABLE IF NOT EXISTS qor_dd_indexes (table_name citext, position integer, name citext,"
        " expression text, is_unique integer, descending integer, case_insensitive integer,"
        " PRIMARY KEY (table_name, name));"
        "CREATE TABLE IF NOT EXISTS qor_dd_properties (table_name citext, property citext, value text,"
        " PRIMARY KEY (table_name, property));"
        "CREATE TABLE IF NOT EXISTS qor_dd_counters (table_name text PRIMARY KEY, last_drawn bigint NOT NULL);"
        "GRANT SELECT ON qor_dd_tables, qor_dd_fields, qor_dd_indexes, qor_dd_properties TO PUBLIC;"
        // The data role draws IDs through the counter functions alone (see SupportFunctionsScript).
        "GRANT SELECT ON qor_dd_counters TO PUBLIC;"
        + SupportFunctionsScript());
    CreateWriteMarks();
}

// The server keeps the row id column of its own first; it is no field.
QByteArray PgDictionary::StoredColumnsSql() const
{
    return "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(quote_ident(?)) AND a.attnum > 0"
           " AND NOT a.attisdropped AND a.attname <> 'rowid' ORDER BY a.attnum";
}

QString PgDictionary::StoredTableName(const QString& table) const
{
    return FoldedName(table);
}

QByteArray PgDictionary::ReplaceTableSql() const
{
    return "INSERT INTO qor_dd_tables (name, position, primary_index) VALUES (?, ?, ?) ON CONFLICT (name)"
           " DO UPDATE SET position = excluded.position, primary_index = excluded.primary_index";
}

QByteArray PgDictionary::ReplacePropertySql() const
{
    return "INSERT INTO qor_dd_properties (table_name, property, value) VALUES (?, ?, ?)"
           " ON CONFLICT (table_name, property) DO UPDATE SET value = excluded.value";
}

}  // namespace qor::db::postgres

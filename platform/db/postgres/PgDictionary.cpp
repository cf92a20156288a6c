#include "platform/db/postgres/PgDictionary.h"
#include "platform/db/SchemaSql.h"
#include "platform/db/postgres/PgDdl.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qor::db::postgres {

bool PgDictionary::IsMetaTable(const QString& name)
{
    return name.startsWith(QLatin1String("qor_dd_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
}

namespace {

// Per table of the dictionary, as JSON: its name, primary index, whether its rows are there, its
// fields and indexes in the dictionary's order, and the columns in the order the server keeps them
// (the row id, which is no field, left out).
const QByteArray kDefinitionsSql =
    "SELECT coalesce(json_agg(json_build_array(t.name, t.primary_index, c.oid IS NOT NULL,"
    " (SELECT coalesce(json_agg(json_build_array(f.name, f.type_code, f.type_word, f.length, f.decimals, f.default_value)"
    " ORDER BY f.position), '[]') FROM qor_dd_fields f WHERE f.table_name = t.name),"
    " (SELECT coalesce(json_agg(json_build_array(i.name, i.expression, i.is_unique, i.descending, i.case_insensitive)"
    " ORDER BY i.position), '[]') FROM qor_dd_indexes i WHERE i.table_name = t.name),"
    " (SELECT coalesce(json_agg(a.attname ORDER BY a.attnum), '[]') FROM pg_attribute a WHERE a.attrelid = c.oid"
    " AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> 'rowid')) ORDER BY t.position, t.name), '[]')::text"
    " FROM qor_dd_tables t LEFT JOIN pg_class c ON c.relname = lower(t.name::text)"
    " AND c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')";

std::shared_ptr<TableDef> TableFrom(const QJsonArray& entry)
{
    auto def = std::make_shared<TableDef>();
    def->name = entry.at(0).toString();
    def->primaryIndex = entry.at(1).toString();
    return def;
}

}  // namespace

DictionaryCatalogue::WholeCatalogue PgDictionary::Read(const QString* table)
{
    const ResultSet answer = table ? connection_.Query(kDefinitionsSql + " WHERE t.name = ?", {Variant(*table)})
                                   : connection_.Query(kDefinitionsSql);
    return Definitions(answer.rows.at(0).at(0).AsString().toUtf8());
}

const QByteArray& PgDictionary::DefinitionsSql()
{
    return kDefinitionsSql;
}

DictionaryCatalogue::WholeCatalogue PgDictionary::Definitions(const QByteArray& answer)
{
    WholeCatalogue whole;
    for (const QJsonValue& value : QJsonDocument::fromJson(answer).array()) {
        const QJsonArray entry = value.toArray();
        std::shared_ptr<TableDef> def = TableFrom(entry);
        for (const QJsonValue& field : entry.at(3).toArray()) {
            const QJsonArray f = field.toArray();
            def->fields.push_back(StoredField(f.at(0).toString(), f.at(1).toInt(), f.at(2).toString(), f.at(3).toInt(),
                                              f.at(4).toInt(), f.at(5).toString()));
        }
        for (const QJsonValue& index : entry.at(4).toArray()) {
            const QJsonArray i = index.toArray();
            IndexDef kept;
            kept.name = i.at(0).toString();
            kept.expression = i.at(1).toString();
            kept.unique = i.at(2).toInt() != 0;
            kept.descending = i.at(3).toInt() != 0;
            kept.caseInsensitive = i.at(4).toInt() != 0;
            def->indexes.push_back(kept);
        }
        QStringList storedColumns;
        for (const QJsonValue& column : entry.at(5).toArray())
            storedColumns << column.toString();
        def->storedInOtherOrder = StoredInOtherOrder(*def, storedColumns);
        if (entry.at(2).toBool())
            whole.stored.insert(def->name.toLower());
        whole.tables.push_back(std::move(def));
    }
    return whole;
}

std::shared_ptr<TableDef> PgDictionary::Load(const QString& table)
{
    WholeCatalogue one = Read(&table);
    return one.tables.empty() ? nullptr : one.tables.front();
}

std::optional<DictionaryCatalogue::WholeCatalogue> PgDictionary::LoadWhole()
{
    return Read(nullptr);
}

// The marks of writes count only in the form that keeps each session's marks to itself (the
// functions that reach them); a catalogue with the older table has none until the administrator
// opens it.
QByteArray PgDictionary::MetaTablesSql()
{
    return "SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"
           " AND tablename IN ('qor_dd_tables', 'qor_dd_structure', 'qor_dd_news_sweep')"
           " UNION ALL SELECT proname::text FROM pg_proc"
           " WHERE pronamespace = current_schema()::regnamespace"
           " AND proname = 'qor_write_mark'";
}

bool PgDictionary::HasMetaTables()
{
    QStringList found;
    for (const std::vector<Variant>& row : connection_.Query(MetaTablesSql()).rows)
        found << row.at(0).AsString();
    return TakeMetaTables(found);
}

bool PgDictionary::TakeMetaTables(const QStringList& found)
{
    hasWriteMarks_ = found.contains(QLatin1String("qor_write_mark"));
    hasStructureStamp_ = found.contains(QLatin1String("qor_dd_structure"));
    hasChangeLog_ = found.contains(QLatin1String("qor_dd_news_sweep"));
    return found.contains(QLatin1String("qor_dd_tables"));
}

// One row for each session that wrote outside a transaction or committed one: the number of its
// last write stored, and for a write that hands back rows by their row id, the last row id and
// how many rows. Every workstation is the same data role, so a role cannot tell its sessions
// apart: the table is the administrator's alone, and a session reaches its row only through these
// functions, with the random secret only it holds. The row keeps a digest of that secret, so that
// what the table holds lets no one reach a session's row either. The older table, which any
// session of the role could read and change, goes.
void PgDictionary::CreateWriteMarks()
{
    const QByteArray gate = " SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$";
    const QByteArray row = "public.qor_dd_writes";
    const QByteArray key = "sha256(uuid_send(secret))";
    connection_.ExecuteScript(
        "DROP TABLE IF EXISTS qor_dd_writes;"
        "CREATE TABLE qor_dd_writes (mark bytea PRIMARY KEY, write_no bigint NOT NULL, last_row bigint,"
        " written bigint, touched timestamptz NOT NULL DEFAULT now());"
        "CREATE OR REPLACE FUNCTION qor_write_mark(secret uuid, number bigint) RETURNS void LANGUAGE plpgsql" + gate +
        " BEGIN INSERT INTO " + row + " AS w (mark, write_no) VALUES (" + key + ", number) ON CONFLICT (mark)"
        "  DO UPDATE SET write_no = excluded.write_no, last_row = NULL, written = NULL, touched = now(); END $$;"
        "CREATE OR REPLACE FUNCTION qor_mark_rows(secret uuid, top bigint, counted bigint) RETURNS boolean"
        " LANGUAGE plpgsql" + gate +
        " BEGIN UPDATE " + row + " SET last_row = top, written = counted WHERE mark = " + key + "; RETURN true; END $$;"
        "CREATE OR REPLACE FUNCTION qor_read_mark(secret uuid, OUT write_no bigint, OUT last_row bigint,"
        " OUT written bigint) LANGUAGE sql" + gate +
        " INSERT INTO " + row + " AS w (mark, write_no) VALUES (" + key + ", -1) ON CONFLICT (mark)"
        "  DO UPDATE SET touched = now() RETURNING w.write_no, w.last_row, w.written $$;"
        "CREATE OR REPLACE FUNCTION qor_drop_mark(secret uuid) RETURNS void LANGUAGE sql" + gate +
        " DELETE FROM " + row + " WHERE mark = " + key + " $$;"
        // Those of sessions that ended without letting theirs go (a workstation that died).
        "CREATE OR REPLACE FUNCTION qor_purge_marks() RETURNS void LANGUAGE sql" + gate +
        " DELETE FROM " + row + " WHERE touched < now() - interval '7 days' $$;");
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
    hasStructureStamp_ = true;
    hasChangeLog_ = true;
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

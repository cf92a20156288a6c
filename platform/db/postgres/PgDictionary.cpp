#include "platform/db/postgres/PgDictionary.h"
#include "platform/db/postgres/PgDdl.h"

namespace qor::db::postgres {
namespace {

TAdsFieldType TypeOf(const Variant& code, const Variant& word)
{
    TAdsFieldType type = aftCharacter;
    if (TypeFromWord(word.AsString(), type))
        return type;
    return static_cast<TAdsFieldType>(code.AsInteger());
}

}  // namespace

bool PgDictionary::IsMetaTable(const QString& name)
{
    return name.startsWith(QLatin1String("qor_dd_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive);
}

bool PgDictionary::HasMetaTables()
{
    return !connection_.Query("SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND tablename = 'qor_dd_tables'").rows.empty();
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
        "GRANT SELECT ON qor_dd_tables, qor_dd_fields, qor_dd_indexes, qor_dd_properties TO PUBLIC;"
        + SupportFunctionsScript());
}

QStringList PgDictionary::TableNames()
{
    QStringList names;
    for (const auto& row : connection_.Query("SELECT name FROM qor_dd_tables ORDER BY position, name").rows)
        names << row[0].AsString();
    return names;
}

std::shared_ptr<TableDef> PgDictionary::Load(const QString& table)
{
    const ResultSet head = connection_.Query("SELECT name, primary_index FROM qor_dd_tables WHERE name = ?", {table});
    if (head.rows.empty())
        return nullptr;
    auto def = std::make_shared<TableDef>();
    def->name = head.rows[0][0].AsString();
    def->primaryIndex = head.rows[0][1].AsString();
    const ResultSet fields = connection_.Query(
        "SELECT name, type_code, type_word, length, decimals, default_value FROM qor_dd_fields"
        " WHERE table_name = ? ORDER BY position", {table});
    for (const auto& row : fields.rows) {
        FieldDef field;
        field.name = row[0].AsString();
        field.type = TypeOf(row[1], row[2]);
        field.length = row[3].AsInteger();
        field.decimals = row[4].AsInteger();
        field.defaultValue = row[5].AsString();
        def->fields.push_back(field);
    }
    const ResultSet stored = connection_.Query(
        "SELECT a.attname FROM pg_attribute a WHERE a.attrelid = to_regclass(quote_ident(lower(?))) AND a.attnum > 0"
        " AND NOT a.attisdropped AND a.attname <> 'rowid' ORDER BY a.attnum", {def->name});
    for (size_t i = 0; i < stored.rows.size() && i < def->fields.size(); ++i)
        def->storedInOtherOrder |= stored.rows[i][0].AsString().compare(def->fields[i].name, Qt::CaseInsensitive) != 0;
    const ResultSet indexes = connection_.Query(
        "SELECT name, expression, is_unique, descending, case_insensitive FROM qor_dd_indexes"
        " WHERE table_name = ? ORDER BY position", {table});
    for (const auto& row : indexes.rows) {
        IndexDef index;
        index.name = row[0].AsString();
        index.expression = row[1].AsString();
        index.unique = row[2].AsInteger() != 0;
        index.descending = row[3].AsInteger() != 0;
        index.caseInsensitive = row[4].AsInteger() != 0;
        def->indexes.push_back(index);
    }
    return def;
}

int PgDictionary::PositionOf(const QString& table)
{
    const ResultSet found = connection_.Query("SELECT position FROM qor_dd_tables WHERE name = ?", {table});
    if (!found.rows.empty())
        return found.rows[0][0].AsInteger();
    const ResultSet last = connection_.Query("SELECT coalesce(max(position), 0) + 1 FROM qor_dd_tables");
    return last.rows[0][0].AsInteger();
}

void PgDictionary::Save(const TableDef& table, int position)
{
    if (position < 0)
        position = PositionOf(table.name);
    connection_.InTransaction([&] {
        connection_.Execute("DELETE FROM qor_dd_fields WHERE table_name = ?", {table.name});
        connection_.Execute("DELETE FROM qor_dd_indexes WHERE table_name = ?", {table.name});
        connection_.Execute("INSERT INTO qor_dd_tables (name, position, primary_index) VALUES (?, ?, ?) ON CONFLICT (name)"
                            " DO UPDATE SET position = excluded.position, primary_index = excluded.primary_index",
                            {table.name, position, table.primaryIndex});
        int n = 0;
        for (const FieldDef& f : table.fields) {
            connection_.Execute(
                "INSERT INTO qor_dd_fields (table_name, position, name, type_code, type_word, length, decimals,"
                " default_value) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {table.name, ++n, f.name, static_cast<int>(f.type), TypeWord(f.type), f.length, f.decimals,
                 f.defaultValue});
        }
        n = 0;
        for (const IndexDef& i : table.indexes) {
            connection_.Execute(
                "INSERT INTO qor_dd_indexes (table_name, position, name, expression, is_unique, descending,"
                " case_insensitive) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {table.name, ++n, i.name, i.expression, i.unique ? 1 : 0, i.descending ? 1 : 0,
                 i.caseInsensitive ? 1 : 0});
        }
    });
}

void PgDictionary::Remove(const QString& table)
{
    connection_.InTransaction([&] {
        for (const char* meta : {"qor_dd_tables WHERE name", "qor_dd_fields WHERE table_name",
                                 "qor_dd_indexes WHERE table_name", "qor_dd_properties WHERE table_name"})
            connection_.Execute(QByteArray("DELETE FROM ") + meta + " = ?", {table});
    });
}

QString PgDictionary::Property(const QString& table, const QString& property)
{
    const ResultSet found = connection_.Query(
        "SELECT value FROM qor_dd_properties WHERE table_name = ? AND property = ?", {table, property});
    return found.rows.empty() ? QString() : found.rows[0][0].AsString();
}

void PgDictionary::SetProperty(const QString& table, const QString& property, const QString& value)
{
    connection_.Execute("INSERT INTO qor_dd_properties (table_name, property, value) VALUES (?, ?, ?)"
                        " ON CONFLICT (table_name, property) DO UPDATE SET value = excluded.value",
                        {table, property, value});
}

}  // namespace qor::db::postgres

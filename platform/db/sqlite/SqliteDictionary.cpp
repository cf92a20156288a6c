#include "platform/db/sqlite/SqliteDictionary.h"

namespace qor::db::sqlite {
namespace {

TAdsFieldType TypeOf(const Variant& code, const Variant& word)
{
    TAdsFieldType type = aftCharacter;
    if (TypeFromWord(word.AsString(), type))
        return type;
    return static_cast<TAdsFieldType>(code.AsInteger());
}

}  // namespace

bool SqliteDictionary::IsMetaTable(const QString& name)
{
    return name.startsWith(QLatin1String("qor_dd_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

bool SqliteDictionary::HasMetaTables()
{
    return !connection_.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'qor_dd_tables'").rows.empty();
}

void SqliteDictionary::CreateMetaTables()
{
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

QStringList SqliteDictionary::TableNames()
{
    QStringList names;
    for (const auto& row : connection_.Query("SELECT name FROM qor_dd_tables ORDER BY position, name").rows)
        names << row[0].AsString();
    return names;
}

std::shared_ptr<TableDef> SqliteDictionary::Load(const QString& table)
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
    const ResultSet stored = connection_.Query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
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

int SqliteDictionary::PositionOf(const QString& table)
{
    const ResultSet found = connection_.Query("SELECT position FROM qor_dd_tables WHERE name = ?", {table});
    if (!found.rows.empty())
        return found.rows[0][0].AsInteger();
    const ResultSet last = connection_.Query("SELECT coalesce(max(position), 0) + 1 FROM qor_dd_tables");
    return last.rows[0][0].AsInteger();
}

void SqliteDictionary::Save(const TableDef& table, int position)
{
    if (position < 0)
        position = PositionOf(table.name);
    connection_.InTransaction([&] {
        connection_.Execute("DELETE FROM qor_dd_fields WHERE table_name = ?", {table.name});
        connection_.Execute("DELETE FROM qor_dd_indexes WHERE table_name = ?", {table.name});
        connection_.Execute("INSERT OR REPLACE INTO qor_dd_tables (name, position, primary_index) VALUES (?, ?, ?)",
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

void SqliteDictionary::Remove(const QString& table)
{
    connection_.InTransaction([&] {
        for (const char* meta : {"qor_dd_tables WHERE name", "qor_dd_fields WHERE table_name",
                                 "qor_dd_indexes WHERE table_name", "qor_dd_properties WHERE table_name"})
            connection_.Execute(QByteArray("DELETE FROM ") + meta + " = ?", {table});
    });
}

QString SqliteDictionary::Property(const QString& table, const QString& property)
{
    const ResultSet found = connection_.Query(
        "SELECT value FROM qor_dd_properties WHERE table_name = ? AND property = ?", {table, property});
    return found.rows.empty() ? QString() : found.rows[0][0].AsString();
}

void SqliteDictionary::SetProperty(const QString& table, const QString& property, const QString& value)
{
    connection_.Execute("INSERT OR REPLACE INTO qor_dd_properties (table_name, property, value) VALUES (?, ?, ?)",
                        {table, property, value});
}

}  // namespace qor::db::sqlite

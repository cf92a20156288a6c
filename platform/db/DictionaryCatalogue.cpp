#include "platform/db/DictionaryCatalogue.h"

namespace qor::db {
namespace {

TAdsFieldType TypeOf(const Variant& code, const Variant& word)
{
    TAdsFieldType type = aftCharacter;
    if (TypeFromWord(word.AsString(), type))
        return type;
    return static_cast<TAdsFieldType>(code.AsInteger());
}

}  // namespace

QStringList DictionaryCatalogue::TableNames()
{
    QStringList names;
    for (const auto& row : Rows("SELECT name FROM qor_dd_tables ORDER BY position, name").rows)
        names << row[0].AsString();
    return names;
}

std::shared_ptr<TableDef> DictionaryCatalogue::Load(const QString& table)
{
    const ResultSet head = Rows("SELECT name, primary_index FROM qor_dd_tables WHERE name = ?", {table});
    if (head.rows.empty())
        return nullptr;
    auto def = std::make_shared<TableDef>();
    def->name = head.rows[0][0].AsString();
    def->primaryIndex = head.rows[0][1].AsString();
    const ResultSet fields = Rows(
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
    const ResultSet stored = Rows(StoredColumnsSql(), {StoredTableName(def->name)});
    for (size_t i = 0; i < stored.rows.size() && i < def->fields.size(); ++i)
        def->storedInOtherOrder |= stored.rows[i][0].AsString().compare(def->fields[i].name, Qt::CaseInsensitive) != 0;
    const ResultSet indexes = Rows(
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

int DictionaryCatalogue::PositionOf(const QString& table)
{
    const ResultSet found = Rows("SELECT position FROM qor_dd_tables WHERE name = ?", {table});
    if (!found.rows.empty())
        return found.rows[0][0].AsInteger();
    const ResultSet last = Rows("SELECT coalesce(max(position), 0) + 1 FROM qor_dd_tables");
    return last.rows[0][0].AsInteger();
}

void DictionaryCatalogue::Save(const TableDef& table, int position)
{
    if (position < 0)
        position = PositionOf(table.name);
    InTransaction([&] {
        Run("DELETE FROM qor_dd_fields WHERE table_name = ?", {table.name});
        Run("DELETE FROM qor_dd_indexes WHERE table_name = ?", {table.name});
        Run(ReplaceTableSql(), {table.name, position, table.primaryIndex});
        int n = 0;
        for (const FieldDef& f : table.fields) {
            Run(
                "INSERT INTO qor_dd_fields (table_name, position, name, type_code, type_word, length, decimals,"
                " default_value) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {table.name, ++n, f.name, static_cast<int>(f.type), TypeWord(f.type), f.length, f.decimals,
                 f.defaultValue});
        }
        n = 0;
        for (const IndexDef& i : table.indexes) {
            Run(
                "INSERT INTO qor_dd_indexes (table_name, position, name, expression, is_unique, descending,"
                " case_insensitive) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {table.name, ++n, i.name, i.expression, i.unique ? 1 : 0, i.descending ? 1 : 0,
                 i.caseInsensitive ? 1 : 0});
        }
    });
}

void DictionaryCatalogue::Remove(const QString& table)
{
    InTransaction([&] {
        for (const char* meta : {"qor_dd_tables WHERE name", "qor_dd_fields WHERE table_name",
                                 "qor_dd_indexes WHERE table_name", "qor_dd_properties WHERE table_name"})
            Run(QByteArray("DELETE FROM ") + meta + " = ?", {table});
    });
}

QString DictionaryCatalogue::Property(const QString& table, const QString& property)
{
    const ResultSet found = Rows(
        "SELECT value FROM qor_dd_properties WHERE table_name = ? AND property = ?", {table, property});
    return found.rows.empty() ? QString() : found.rows[0][0].AsString();
}

void DictionaryCatalogue::SetProperty(const QString& table, const QString& property, const QString& value)
{
    Run(ReplacePropertySql(), {table, property, value});
}

}  // namespace qor::db

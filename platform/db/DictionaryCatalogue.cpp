/*
 * Reads and writes the dictionary kept in the qor_dd_ tables: one row for each table, with its
 * fields, indexes and properties in rows keyed by the table's name. Load puts a definition
 * together from these rows and compares it with the columns actually stored, while Save replaces a
 * table's rows as a whole. Statements go through Rows and Run, and changes that span several of
 * them through InTransaction, so a definition is not left half written.
 */
#include "platform/db/DictionaryCatalogue.h"

namespace qor::db {
// The type word decides; the numeric code is used only when TypeFromWord does not know the word.
// Save writes both.
FieldDef DictionaryCatalogue::StoredField(const QString& name, int typeCode, const QString& typeWord, int length,
                                         int decimals, const QString& defaultValue)
{
    FieldDef field;
    field.name = name;
    if (!TypeFromWord(typeWord, field.type))
        field.type = static_cast<TAdsFieldType>(typeCode);
    field.length = length;
    field.decimals = decimals;
    field.defaultValue = defaultValue;
    return field;
}

// Compares names pairwise without regard to case, up to the end of the shorter list. Fields A, B
// against columns b, a give true; against a alone they give false, as does an empty column list. A
// difference in number is therefore not reported.
bool DictionaryCatalogue::StoredInOtherOrder(const TableDef& table, const QStringList& storedColumns)
{
    for (qsizetype i = 0; i < storedColumns.size() && i < static_cast<qsizetype>(table.fields.size()); ++i) {
        if (storedColumns[i].compare(table.fields[static_cast<size_t>(i)].name, Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

QStringList DictionaryCatalogue::TableNames()
{
    QStringList names;
    for (const auto& row : Rows("SELECT name FROM qor_dd_tables ORDER BY position, name").rows)
        names << row[0].AsString();
    return names;
}

// Gives nullptr when the dictionary has no such entry. An entry without fields or indexes still
// gives a definition, with those lists empty.
std::shared_ptr<TableDef> DictionaryCatalogue::Load(const QString& table)
{
    const ResultSet head = Rows("SELECT name, primary_index FROM qor_dd_tables WHERE name = ?", {table});
    if (head.rows.empty())
        return nullptr;
    auto def = std::make_shared<TableDef>();
    // The name as the dictionary spells it, which is also the one the stored columns are looked up
    // by.
    def->name = head.rows[0][0].AsString();
    def->primaryIndex = head.rows[0][1].AsString();
    const ResultSet fields = Rows(
        "SELECT name, type_code, type_word, length, decimals, default_value FROM qor_dd_fields"
        " WHERE table_name = ? ORDER BY position", {table});
    for (const auto& row : fields.rows)
        def->fields.push_back(StoredField(row[0].AsString(), row[1].AsInteger(), row[2].AsString(), row[3].AsInteger(),
                                          row[4].AsInteger(), row[5].AsString()));
    QStringList storedColumns;
    for (const auto& row : Rows(StoredColumnsSql(), {StoredTableName(def->name)}).rows)
        storedColumns << row[0].AsString();
    def->storedInOtherOrder = StoredInOtherOrder(*def, storedColumns);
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

// A known table keeps its place in the order TableNames gives; a new one goes to the end. In an
// empty dictionary coalesce turns the missing maximum into 0, so the first table gets 1.
int DictionaryCatalogue::PositionOf(const QString& table)
{
    const ResultSet found = Rows("SELECT position FROM qor_dd_tables WHERE name = ?", {table});
    if (!found.rows.empty())
        return found.rows[0][0].AsInteger();
    const ResultSet last = Rows("SELECT coalesce(max(position), 0) + 1 FROM qor_dd_tables");
    return last.rows[0][0].AsInteger();
}

// A negative position means that the table's present place, or the next free one, is looked up.
void DictionaryCatalogue::Save(const TableDef& table, int position)
{
    if (position < 0)
        position = PositionOf(table.name);
    InTransaction([&] {
        // The old rows go first, so that fields and indexes no longer in the definition do not
        // stay behind. Properties are not touched and outlast a Save.
        Run("DELETE FROM qor_dd_fields WHERE table_name = ?", {table.name});
        Run("DELETE FROM qor_dd_indexes WHERE table_name = ?", {table.name});
        Run(ReplaceTableSql(), {table.name, position, table.primaryIndex});
        // Fields are numbered from 1 in the order of the definition, and Load sorts by that
        // number. Indexes start again from 1 below.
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
        // Each entry carries its own key column, as qor_dd_tables calls it name and the others
        // table_name. The second one becomes "DELETE FROM qor_dd_fields WHERE table_name = ?",
        // with the table's name bound as a value.
        for (const char* meta : {"qor_dd_tables WHERE name", "qor_dd_fields WHERE table_name",
                                 "qor_dd_indexes WHERE table_name", "qor_dd_properties WHERE table_name"})
            Run(QByteArray("DELETE FROM ") + meta + " = ?", {table});
    });
}

QString DictionaryCatalogue::Property(const QString& table, const QString& property)
{
    const ResultSet found = Rows(
        "SELECT value FROM qor_dd_properties WHERE table_name = ? AND property = ?", {table, property});
    // A property that was never set reads as an empty string, just like one stored empty.
    return found.rows.empty() ? QString() : found.rows[0][0].AsString();
}

void DictionaryCatalogue::SetProperty(const QString& table, const QString& property, const QString& value)
{
    Run(ReplacePropertySql(), {table, property, value});
}

}  // namespace qor::db

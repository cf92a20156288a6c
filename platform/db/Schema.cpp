/*
 * Builds the dictionary's list of tables once, on the first request, and answers lookups in it by
 * name. Table lookups ignore letter case and return pointers into that one static list, so a
 * result can be kept without being owned and must not be deleted. WithoutIndex and WithIndex hand
 * back altered copies and leave the list as it is.
 */
#include "platform/db/Schema.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/schema/SchemaBuilder.h"

namespace qor::db {
namespace {

std::vector<TableDef> BuildSchema()
{
    std::vector<TableDef> tables;
    schema::AddPeopleTables(tables);
    schema::AddContractTables(tables);
    schema::AddCaseTables(tables);
    return tables;
}

}  // namespace

QString BareTableName(const QString& name)
{
    // Blanks go first, or the extension would not stand at the end: " Person.ADT " becomes
    // "Person".
    QString bare = name.trimmed();
    if (bare.endsWith(QLatin1String(".adt"), Qt::CaseInsensitive))
        bare.chop(4);
    return bare;
}

const FieldDef* TableDef::FindField(const QString& fieldName) const
{
    for (const FieldDef& field : fields) {
        if (field.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

const IndexDef* TableDef::FindIndex(const QString& indexName) const
{
    for (const IndexDef& index : indexes) {
        if (index.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &index;
    }
    return nullptr;
}

const std::vector<TableDef>& Schema()
{
    // The first caller builds the list; C++ makes other threads that arrive meanwhile wait until
    // it is complete.
    static const std::vector<TableDef> tables = BuildSchema();
    return tables;
}

const TableDef* FindTableDef(const QString& name)
{
    const QString bare = BareTableName(name);
    for (const TableDef& table : Schema()) {
        if (table.name.compare(bare, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

TableDef WithoutIndex(const TableDef& table, const QString& indexName)
{
    if (!table.FindIndex(indexName))
        throw EADSDatabaseError(QStringLiteral("The table %1 has no index %2.").arg(table.name, indexName),
                                EADSDatabaseError::StructureError);
    TableDef next = table;
    std::erase_if(next.indexes, [&](const IndexDef& i) { return i.name.compare(indexName, Qt::CaseInsensitive) == 0; });
    // A table that loses its primary index falls back to natural order, which is what an empty
    // name means.
    if (next.primaryIndex.compare(indexName, Qt::CaseInsensitive) == 0)
        next.primaryIndex.clear();
    return next;
}

TableDef WithIndex(const TableDef& table, const IndexDef& index)
{
    if (index.name.trimmed().isEmpty() || table.FindIndex(index.name))
        throw EADSDatabaseError(QStringLiteral("The table %1 has an index %2 already.").arg(table.name, index.name),
                                EADSDatabaseError::StructureError);
    TableDef next = table;
    next.indexes.push_back(index);
    // An index not marked primary leaves the table's present choice alone.
    if (index.primary)
        next.primaryIndex = index.name;
    return next;
}

}  // namespace qor::db

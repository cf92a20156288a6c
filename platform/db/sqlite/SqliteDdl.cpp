#include "platform/db/sqlite/SqliteDdl.h"

namespace qor::db::sqlite {
namespace {

const char* StorageType(TAdsFieldType type)
{
    switch (type) {
    case aftLogical:
    case aftInteger:
    case aftAutoInc: return "INTEGER";
    case aftDouble:
    case aftMoney: return "REAL";
    case aftBinary: return "BLOB";
    default: return "TEXT";
    }
}

}  // namespace

QByteArray ColumnDefinition(const FieldDef& field, bool rowKey)
{
    QByteArray sql = QuoteIdentifier(field.name) + ' ' + StorageType(field.type);
    if (field.type == aftAutoInc && rowKey)
        return sql + " PRIMARY KEY AUTOINCREMENT";
    if (field.type == aftCiCharacter)
        sql += " COLLATE NOCASE";
    const QByteArray def = StoredDefault(field);
    if (!def.isEmpty())
        sql += " DEFAULT " + def;
    return sql;
}

QByteArray CreateTableSql(const TableDef& table, const QString& physicalName)
{
    QByteArray sql = "CREATE TABLE " + QuoteIdentifier(physicalName) + " (";
    bool haveRowKey = false;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const FieldDef& field = table.fields[i];
        const bool rowKey = field.type == aftAutoInc && !haveRowKey;
        haveRowKey = haveRowKey || rowKey;
        sql += (i ? ", " : "") + ColumnDefinition(field, rowKey);
    }
    return sql + ")";
}

std::optional<QByteArray> CreateIndexSql(const TableDef& table, const IndexDef& index)
{
    const std::optional<QString> terms = IndexKeyTerms(table, index);
    if (!terms)
        return std::nullopt;
    return QByteArray("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX "
         + PhysicalIndexName(table.name, index.name) + " ON " + QuoteIdentifier(table.name) + " ("
         + terms->toUtf8() + ")";
}

}  // namespace qor::db::sqlite

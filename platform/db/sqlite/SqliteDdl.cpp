#include "platform/db/sqlite/SqliteDdl.h"

#include "platform/db/IdRange.h"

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

const FieldDef* RowKey(const TableDef& table)
{
    for (const FieldDef& field : table.fields) {
        if (field.type == aftAutoInc)
            return &field;
    }
    return nullptr;
}

QByteArray BoundTrigger(const QString& physicalName, const char* purpose, const QByteArray& when,
                        const QByteArray& condition, const QString& message)
{
    return "CREATE TRIGGER IF NOT EXISTS " + QuoteIdentifier(DerivedName(physicalName, QLatin1String(purpose))) + ' '
         + when + " ON " + QuoteIdentifier(physicalName) + " FOR EACH ROW WHEN " + condition
         + " BEGIN SELECT RAISE(ABORT, " + QuoteLiteral(message) + "); END;";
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

QString CounterBoundTriggerName(const QString& physicalName)
{
    return DerivedName(physicalName, QLatin1String("id drawn"));
}

// The engine draws the row key after the row's before triggers have run, so an ID given by the
// writer is told apart from one drawn: a row that arrives with one past the end moves the counter
// there, and a drawn one past the end means the counter had reached it. Either is undone with its
// statement, the counter with it.
QByteArray CounterBoundScript(const TableDef& table, const QString& physicalName)
{
    const FieldDef* key = RowKey(table);
    if (!key)
        return QByteArray();
    const QByteArray id = "NEW." + QuoteIdentifier(key->name);
    const QByteArray past = id + " > " + QByteArray::number(kLargestId);
    const QString name = table.name;
    return BoundTrigger(physicalName, "id given", "BEFORE INSERT", past, IdPastLargestMessage(name))
         + BoundTrigger(physicalName, "id changed", "BEFORE UPDATE", past + " AND " + id + " IS NOT OLD." + QuoteIdentifier(key->name),
                        IdPastLargestMessage(name))
         + BoundTrigger(physicalName, "id drawn", "AFTER INSERT", past, IdsUsedUpMessage(name));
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

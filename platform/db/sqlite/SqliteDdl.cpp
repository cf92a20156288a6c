#include "platform/db/sqlite/SqliteDdl.h"

#include "platform/db/IdRange.h"
#include "platform/db/schema/IdCounter.h"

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
    if (EngineDrawsValue(field))
        return sql + " DEFAULT (lower(hex(randomblob(16))))";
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

QByteArray ServedId(const FieldDef& field, const QByteArray& value)
{
    if (field.type == aftInteger)
        return value;
    return "(CASE WHEN length(" + value + ") BETWEEN 1 AND 12 AND NOT " + value + " GLOB '*[^0-9]*' THEN CAST(" + value
         + " AS INTEGER) END)";
}

QString ServedIdTriggerName(const QString& physicalName)
{
    return DerivedName(physicalName, QLatin1String("id ahead"));
}

namespace {

QByteArray HeldTable()
{
    return "CREATE TABLE IF NOT EXISTS qor_dd_ahead (table_name TEXT COLLATE NOCASE, id INTEGER,"
           " PRIMARY KEY (table_name, id)) WITHOUT ROWID;";
}

// The IDs held ahead of the ID counter, as a condition on an ID.
QByteArray Held(const QByteArray& id)
{
    return "EXISTS (SELECT 1 FROM qor_dd_ahead WHERE table_name = " + QuoteLiteral(IdCounterTable()) + " AND id = " + id
         + ")";
}

// The last ID the ID counter drew: its sequence, or a row of its table not yet taken away.
QByteArray CounterLast()
{
    const QByteArray counter = QuoteIdentifier(IdCounterTable());
    return "max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = " + QuoteLiteral(IdCounterTable())
         + " COLLATE NOCASE), 0), coalesce((SELECT max(" + counter + ") FROM " + counter + "), 0))";
}

}  // namespace

// As on a server: a row stored with an ID the ID counter has not handed out yet moves the counter
// to it within the counter's reach, and further ahead is kept out of its way (its draws pass over
// the ID, see CounterPassesHeldScript), so that the counter never hands out an ID a row holds and
// no row uses up the IDs of the others. The IDs kept out of the way stay so, even when the row
// goes, so that an ID a row once held is never handed out. SQLite keeps the counter in its
// sequence table, which is there once a table with a counter is. The triggers of the older form,
// which moved the counter to any such ID, go.
QByteArray ServedIdScript(const TableDef& table, const QString& physicalName)
{
    const FieldDef* served = IdCounterServedField(table);
    if (!served)
        return QByteArray();
    const QByteArray id = ServedId(*served, "NEW." + QuoteIdentifier(served->name));
    const QByteArray counter = QuoteLiteral(IdCounterTable());
    const QByteArray stored = "(SELECT seq FROM sqlite_sequence WHERE name = " + counter + " COLLATE NOCASE)";
    const QByteArray reach = "coalesce(" + stored + ", 0) + " + QByteArray::number(kIdCounterReach);
    const QByteArray when = " FOR EACH ROW WHEN " + id + " <= " + QByteArray::number(kLargestId) + " AND " + id
                          + " > coalesce(" + stored + ", 0) BEGIN INSERT OR IGNORE INTO qor_dd_ahead (table_name, id) SELECT "
                          + counter + ", " + id + " WHERE " + id + " > " + reach + "; UPDATE sqlite_sequence SET seq = " + id
                          + " WHERE name = " + counter + " COLLATE NOCASE AND " + id + " <= " + reach
                          + "; INSERT INTO sqlite_sequence (name, seq) SELECT " + counter + ", " + id + " WHERE " + stored
                          + " IS NULL AND " + id + " <= " + reach + "; END;";
    const QByteArray on = " ON " + QuoteIdentifier(physicalName);
    QByteArray sql = HeldTable();
    for (const char* older : {"id served", "id moved"})
        sql += "DROP TRIGGER IF EXISTS " + QuoteIdentifier(DerivedName(physicalName, QLatin1String(older))) + ";";
    return sql + "CREATE TRIGGER IF NOT EXISTS " + QuoteIdentifier(ServedIdTriggerName(physicalName)) + " AFTER INSERT"
         + on + when + "CREATE TRIGGER IF NOT EXISTS "
         + QuoteIdentifier(DerivedName(physicalName, QLatin1String("id ahead moved"))) + " AFTER UPDATE OF "
         + QuoteIdentifier(served->name) + on + when;
}

QString CounterPassesHeldTriggerName()
{
    return DerivedName(IdCounterTable(), QLatin1String("id passes"));
}

QString CounterKeepsGivenTriggerName()
{
    return DerivedName(IdCounterTable(), QLatin1String("id kept"));
}

namespace {

// The last of the run of IDs held ahead of the ID counter that begins at the held ID from.
QByteArray EndOfHeldRun(const QByteArray& from)
{
    const QByteArray held = QuoteLiteral(IdCounterTable());
    return "(SELECT min(a.id) FROM qor_dd_ahead a WHERE a.table_name = " + held + " AND a.id >= " + from
         + " AND NOT EXISTS (SELECT 1 FROM qor_dd_ahead b WHERE b.table_name = " + held + " AND b.id = a.id + 1))";
}

// A row of the ID counter's own table given an ID moves the counter to it within the counter's
// reach, as a row of a table the counter serves does; one further ahead would use up the IDs of
// every workstation, since the engine moves its sequence to any key stored and keeps no change a
// trigger makes to it meanwhile. Such an ID is kept out of the counter's way instead, and the row,
// which only ever stands for the counter, is not stored. A run's end the counter's own draws store
// is kept already.
QByteArray CounterKeepsGivenScript()
{
    const QByteArray counter = QuoteIdentifier(IdCounterTable());
    const QByteArray key = "NEW." + counter;
    const QByteArray farAhead = key + " IS NOT NULL AND " + key + " <> -1 AND " + key + " <= "
                              + QByteArray::number(kLargestId) + " AND " + key + " > " + CounterLast() + " + "
                              + QByteArray::number(kIdCounterReach) + " AND NOT " + Held(key);
    const QByteArray keep = " BEGIN INSERT OR IGNORE INTO qor_dd_ahead (table_name, id) VALUES ("
                          + QuoteLiteral(IdCounterTable()) + ", " + key + "); SELECT RAISE(IGNORE); END;";
    return "CREATE TRIGGER IF NOT EXISTS " + QuoteIdentifier(CounterKeepsGivenTriggerName()) + " BEFORE INSERT ON "
         + counter + " FOR EACH ROW WHEN " + farAhead + keep + "CREATE TRIGGER IF NOT EXISTS "
         + QuoteIdentifier(DerivedName(IdCounterTable(), QLatin1String("id kept moved"))) + " BEFORE UPDATE OF " + counter
         + " ON " + counter + " FOR EACH ROW WHEN " + key + " IS NOT OLD." + counter + " AND " + farAhead + keep;
}

}  // namespace

// The engine draws a row key one past the highest of its sequence and the keys its table holds,
// after the row's before triggers have run, and keeps no change they make to its sequence. So a
// draw that would meet an ID held ahead first stores a row at the end of the run of held IDs it
// meets, and the row it draws lands past them; that row goes again once the draw is made.
QByteArray CounterPassesHeldScript()
{
    const QByteArray counter = QuoteIdentifier(IdCounterTable());
    const QByteArray key = "NEW." + counter;
    const QByteArray held = QuoteLiteral(IdCounterTable());
    return HeldTable() + "CREATE TRIGGER IF NOT EXISTS " + QuoteIdentifier(CounterPassesHeldTriggerName())
         + " BEFORE INSERT ON " + counter + " FOR EACH ROW WHEN (" + key + " IS NULL OR " + key + " = -1) AND "
         + Held(CounterLast() + " + 1") + " BEGIN INSERT INTO " + counter + " (" + counter + ") SELECT "
         + EndOfHeldRun(CounterLast() + " + 1") + "; END;"
           "CREATE TRIGGER IF NOT EXISTS " + QuoteIdentifier(DerivedName(IdCounterTable(), QLatin1String("id passed")))
         + " AFTER INSERT ON " + counter + " FOR EACH ROW WHEN " + Held(key + " - 1") + " BEGIN DELETE FROM " + counter
         + " WHERE " + counter + " < " + key + " AND " + counter + " IN (SELECT id FROM qor_dd_ahead WHERE table_name = "
         + held + "); END;"
         + CounterKeepsGivenScript();
}

QByteArray IdCounterDrawSql(int64_t engineDraw)
{
    const QByteArray id = QByteArray::number(engineDraw);
    return "SELECT CASE WHEN " + Held(id) + " THEN " + EndOfHeldRun(id) + " + 1 ELSE " + id + " END";
}

QByteArray HighestServedIdSql(const TableDef& table, const QString& physicalName, bool heldKept)
{
    const FieldDef* served = IdCounterServedField(table);
    if (!served)
        return QByteArray();
    return "SELECT max(id) FROM (SELECT " + ServedId(*served, QuoteIdentifier(served->name)) + " AS id FROM "
         + QuoteIdentifier(physicalName) + ") s WHERE id <= " + QByteArray::number(kLargestId)
         + (heldKept ? " AND NOT " + Held("s.id") : QByteArray());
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

// Structure operations of the server database: restructure (inside one transaction), indexes,
// pack, reindex, empty and the auto-increment counter.
#include "platform/db/DatabaseCopy.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/FieldList.h"
#include "platform/db/postgres/PgDatabase.h"
#include "platform/db/postgres/PgDdl.h"
#include "platform/db/SchemaSql.h"
#include "platform/db/schema/IdCounter.h"

#include <QFileInfo>

namespace qor::db::postgres {
namespace {

bool IsText(TAdsFieldType type)
{
    return type == aftCharacter || type == aftCiCharacter || type == aftMemo;
}

bool IsNumber(TAdsFieldType type)
{
    return type == aftInteger || type == aftAutoInc || type == aftDouble || type == aftMoney;
}

// The column's value as text, as the SQLite engine would read it back.
QByteArray AsText(const QByteArray& col, const FieldDef& from)
{
    if (from.type == aftLogical)
        return "(CASE WHEN " + col + " THEN '1' ELSE '0' END)";
    if (from.type == aftMoney)
        return "(" + col + ")::double precision::text";
    return IsText(from.type) ? col : "(" + col + ")::text";
}

// A number read from the start of a text, as a cast in SQLite reads it: 0 when none.
QByteArray NumberFromText(const QByteArray& text, const char* pattern, const QByteArray& type)
{
    return "(CASE WHEN " + text + " IS NULL THEN NULL ELSE coalesce(substring(trim(" + text + ") from '" + pattern
         + "')::" + type + ", 0) END)";
}

// The expression that turns the old column (already under its new name) into the new type.
QByteArray Conversion(const QByteArray& col, const FieldDef& from, const FieldDef& to)
{
    const QByteArray type = ColumnType(to);
    switch (to.type) {
    case aftInteger:
    case aftAutoInc:
        if (from.type == aftDouble || from.type == aftMoney)
            return "trunc(" + col + ")::" + type;
        if (from.type == aftLogical || IsNumber(from.type))
            return col + "::integer::" + type;
        return NumberFromText(AsText(col, from), "^[-+]?[0-9]+", type);
    case aftDouble:
    case aftMoney:
        if (IsNumber(from.type))
            return col + "::" + type;
        if (from.type == aftLogical)
            return col + "::integer::" + type;
        return NumberFromText(AsText(col, from), "^[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?", type);
    case aftLogical:
        if (from.type == aftLogical)
            return col;
        return "(CASE WHEN " + col + " IS NULL THEN NULL WHEN upper(trim(" + AsText(col, from)
             + ")) IN ('1', 'T', 'TRUE', 'Y', 'YES') THEN true ELSE false END)";
    case aftCharacter:
    case aftCiCharacter: {
        const QByteArray text = AsText(col, from);
        const bool shorter = !IsText(from.type) || from.type == aftMemo || from.length > to.length;
        if (to.length > 0 && shorter)
            return "rtrim(substr(" + text + ", 1, " + QByteArray::number(to.length) + "))::" + type;
        return text + "::" + type;
    }
    case aftMemo: return AsText(col, from) + "::text";
    case aftBinary: return from.type == aftBinary ? col : "convert_to(" + AsText(col, from) + ", 'UTF8')";
    case aftDate:
        if (from.type == aftDate || from.type == aftTimestamp)
            return col + "::date";
        return "(CASE WHEN " + AsText(col, from) + " ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN substr(" + AsText(col, from)
             + ", 1, 10)::date END)";
    case aftTimestamp:
        if (from.type == aftDate || from.type == aftTimestamp)
            return col + "::timestamp(0)";
        return "(CASE WHEN " + AsText(col, from) + " ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN (" + AsText(col, from)
             + ")::timestamp(0) END)";
    default:
        return from.type == to.type ? col : AsText(col, from) + "::" + type;
    }
}

bool SameStorage(const FieldDef& from, const FieldDef& to)
{
    return from.type == to.type && (!IsText(to.type) || to.type == aftMemo || to.length == 0 || from.length <= to.length);
}

// Whether the auto-increment field held the table's IDs before the change already.
bool HadItsIds(const TableDef& current, const std::vector<FieldAddition>& additions,
               const std::vector<FieldChange>& changes, const FieldDef& counted)
{
    for (const FieldAddition& addition : additions) {
        if (addition.field.name.compare(counted.name, Qt::CaseInsensitive) == 0)
            return false;
    }
    QString source = counted.name;
    for (const FieldChange& change : changes) {
        if (change.field.name.compare(counted.name, Qt::CaseInsensitive) == 0)
            source = change.oldName;
    }
    const FieldDef* before = current.FindField(source);
    return before && before->type == aftAutoInc;
}

// A field that becomes the table's ID keeps the values it has; rows without one are numbered on
// from the highest in their stored order, and each row id becomes its row's ID, as in a data
// folder. The row ids (all positive) are first moved out of the way, so that no two rows meet.
QByteArray IdsAsRowIds(const QByteArray& table, const QByteArray& id)
{
    return "UPDATE " + table + " SET rowid = -rowid;"
         + "UPDATE " + table + " AS t SET " + id + " = n.top + n.place FROM (SELECT rowid AS old,"
         + " row_number() OVER (ORDER BY rowid DESC) AS place, (SELECT coalesce(max(" + id + "), 0) FROM " + table
         + ") AS top FROM " + table + " WHERE " + id + " IS NULL) AS n WHERE t.rowid = n.old;"
         + "UPDATE " + table + " SET rowid = " + id + ";";
}

}  // namespace

const FieldDef& PgDatabase::CountedField(const TableDef& def)
{
    const FieldDef* field = AutoIncField(def);
    if (!field)
        throw EADSDatabaseError(QStringLiteral("The table %1 has no auto-increment field.").arg(def.name),
                                EADSDatabaseError::StructureError);
    return *field;
}

void PgDatabase::Restructure(const QString& table, const QString& adds, const QString& deletes, const QString& changes)
{
    const auto current = RequireTable(table);
    auto [additions, deletions, changeList, next] = ReadFieldLists(*current, adds, deletes, changes);
    if (!PhysicalTableExists(current->name))
        throw EADSDatabaseError(QStringLiteral("The table %1 does not exist.").arg(table), EADSDatabaseError::TableNotFound);
    auto use = UseForStructureChange(current->name);
    const QByteArray name = PgName(current->name);
    QByteArray script;
    for (const IndexDef& index : current->indexes)
        script += "DROP INDEX IF EXISTS " + PhysicalIndexName(current->name, index.name) + ";";
    script += DropTableTriggersScript(current->name);
    for (const QString& deleted : deletions) {
        if (const FieldDef* field = current->FindField(deleted))
            script += "ALTER TABLE " + name + " DROP COLUMN " + PgName(field->name) + ";";
    }
    for (const FieldChange& change : changeList) {
        const FieldDef* old = current->FindField(change.oldName);
        if (!old)
            continue;
        RequireServerName(change.field.name);
        const QByteArray col = PgName(change.field.name);
        if (old->name != change.field.name)
            script += "ALTER TABLE " + name + " RENAME COLUMN " + PgName(old->name) + " TO " + col + ";";
        if (!SameStorage(*old, change.field)) {
            script += "ALTER TABLE " + name + " ALTER COLUMN " + col + " DROP DEFAULT;";
            script += "ALTER TABLE " + name + " ALTER COLUMN " + col + " TYPE " + ColumnType(change.field) + " USING "
                    + Conversion(col, *old, change.field) + ";";
        }
        const QByteArray def = DefaultLiteral(change.field);
        if (change.field.type != aftAutoInc)
            script += "ALTER TABLE " + name + " ALTER COLUMN " + col
                    + (def.isEmpty() ? QByteArray(" DROP DEFAULT;") : " SET DEFAULT " + def + ";");
    }
    for (const FieldAddition& addition : additions)
        script += "ALTER TABLE " + name + " ADD COLUMN " + ColumnDefinition(addition.field) + ";";
    if (const FieldDef* counted = AutoIncField(next); counted && !HadItsIds(*current, additions, changeList, *counted))
        script += IdsAsRowIds(name, PgName(counted->name));
    script += TableTriggersAndGrants(next, next.name);
    // Named again for the lambda: clang before 16 cannot capture a structured binding.
    ChangeStructure([&, &restructured = next] {
        connection_->ExecuteScript(script);
        CreateIndexes(restructured, false);
        dictionary_.Save(restructured);
    });
}

// A table made before each table had a draw function of its own, or with the triggers by which the
// tables once told the other sessions of a change, takes the present form when the administrator
// opens the data set, and
// so does every table of a catalogue whose counters kept a transaction's draws where its session
// could set them (before the table of draws); the data role, which may not change it, goes on
// with the older form, which draws from the same counters. Counter functions that let a counter
// past the largest ID a workstation holds, or whose draws read every ID kept out of the counter's
// way, are made again the same way, and so are the ID counter's own table where a row given there
// moves the counter however far ahead it lies, a table without an ID that takes row ids the server
// has not given yet, a table the ID counter serves whose rows do not move the counter past their
// IDs (the counter then goes past the IDs it holds), and a catalogue without the structure's stamp
// or the IDs kept out of the counter's way, or a table whose writes leave no record of the tables a
// transaction wrote, or a record of an older form. The names of such tables, and an empty name for
// the catalogue's functions.
QByteArray PgDatabase::OlderFormsSql()
{
    // Where the counters are of the older form (no table of draws), every table of the dictionary
    // takes the present one, and the catalogue's functions do even where it has no table (the
    // empty name).
    const QByteArray olderCounters = "has_schema_privilege(current_schema(), 'CREATE') AND NOT EXISTS (SELECT 1 FROM"
                                     " pg_tables WHERE schemaname = current_schema() AND tablename = 'qor_dd_drawn')";
    const QByteArray unbounded = "has_schema_privilege(current_schema(), 'CREATE') AND " + OlderCounterFunctionsTest();
    const QByteArray unguarded =
        "SELECT t.name::text FROM qor_dd_tables t WHERE has_schema_privilege(current_schema(), 'CREATE')"
        " AND to_regclass(quote_ident(lower(t.name::text))) IS NOT NULL"
        " AND NOT EXISTS (SELECT 1 FROM qor_dd_fields f WHERE f.table_name = t.name AND f.type_code = "
        + QByteArray::number(aftAutoInc) + ") AND NOT EXISTS (SELECT 1 FROM pg_trigger g"
        " WHERE g.tgrelid = to_regclass(quote_ident(lower(t.name::text))) AND g.tgfoid = to_regproc('qor_rowid_given'))";
    // A table the ID counter serves without the trigger that moves the counter past an ID stored
    // ahead of it, and a catalogue without the functions of that trigger or the structure's stamp.
    const QByteArray unstamped = "has_schema_privilege(current_schema(), 'CREATE') AND (to_regproc('qor_counter_past_served')"
                                 " IS NULL OR to_regclass('qor_dd_structure') IS NULL OR to_regclass('qor_dd_ahead') IS NULL)";
    // A catalogue whose tables told other sessions of their changes by notifications.
    const QByteArray notifying = "has_schema_privilege(current_schema(), 'CREATE') AND to_regproc('qor_rows_changed') IS NOT NULL";
    // A table whose writes leave no record of the tables its transactions wrote (a catalogue made
    // before that record), and a record whose prunes keep every row a transaction left open holds
    // back (one without the floor they keep now), or that a prune held open and undone leaves for
    // ever (one whose sweep keeps no list of the rows it left to others), or whose list of them each
    // prune reads and writes whole (one without the list's table).
    const QByteArray unlogged =
        "SELECT t.name::text FROM qor_dd_tables t WHERE has_schema_privilege(current_schema(), 'CREATE')"
        " AND to_regclass(quote_ident(lower(t.name::text))) IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_trigger g"
        " WHERE g.tgrelid = to_regclass(quote_ident(lower(t.name::text))) AND g.tgfoid = to_regproc('qor_table_changed'))"
        " UNION SELECT '' WHERE has_schema_privilege(current_schema(), 'CREATE') AND (to_regclass('qor_dd_changes') IS NULL"
        " OR to_regclass('qor_dd_news_sweep') IS NULL OR to_regclass('qor_dd_news_held') IS NULL"
        " OR (SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass('qor_dd_news_sweep')"
        " AND attname IN ('held', 'step', 'held_from')) < 3)";
    QByteArray servedPairs;
    for (const auto& [servedTable, servedField] : IdCounterServedFields())
        servedPairs += (servedPairs.isEmpty() ? "" : ", ") + QByteArray("(") + QuoteLiteral(FoldedName(servedTable)) + ", "
                     + QuoteLiteral(FoldedName(servedField)) + ")";
    const QByteArray unserved =
        "SELECT t.name::text FROM qor_dd_tables t JOIN qor_dd_fields f ON f.table_name = t.name"
        " WHERE has_schema_privilege(current_schema(), 'CREATE') AND (lower(t.name::text), lower(f.name::text)) IN ("
        + servedPairs + ") AND f.type_code IN (" + QByteArray::number(aftInteger) + ", " + QByteArray::number(aftCharacter)
        + ", " + QByteArray::number(aftCiCharacter) + ") AND to_regclass(quote_ident(lower(t.name::text))) IS NOT NULL"
        " AND NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = to_regclass(quote_ident(lower(t.name::text)))"
        " AND g.tgfoid = to_regproc('qor_counter_served'))";
    return "SELECT DISTINCT c.relname::text FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid"
        " WHERE c.relnamespace = current_schema()::regnamespace AND has_schema_privilege(current_schema(), 'CREATE')"
        " AND (t.tgfoid IN (to_regproc('qor_counter_draw'), to_regproc('qor_counter_follows'))"
        " OR t.tgfoid = to_regproc('qor_rows_changed'))"
        " UNION SELECT name::text FROM qor_dd_tables WHERE " + olderCounters + " UNION SELECT '' WHERE " + olderCounters
        + " UNION SELECT '' WHERE " + unbounded + " UNION SELECT '' WHERE " + notifying + " UNION " + unguarded + " UNION SELECT '' WHERE " + unstamped
        + " UNION " + unserved + " UNION " + unlogged + " UNION " + UnreachedCounterTableSql();
}

// What OlderFormsSql finds (the administrator's role alone finds any) takes the present form.
void PgDatabase::RenewTableForms()
{
    const ResultSet older = connection_->Query(OlderFormsSql());
    if (older.rows.empty())
        return;
    try {
        RenewOlderForms(older);
    } catch (const EADSDatabaseError& busy) {
        if (busy.ACEErrorCode != EADSDatabaseError::TableLocked)
            throw;
        throw EADSDatabaseError(QStringLiteral("The database %1 is of an older form, which the administrator's open "
                                               "brings up to date; it was not opened. %2")
                                    .arg(target_.Display(), busy.Message),
                                busy.ACEErrorCode, busy.SQL);
    }
    dictionary_.HasMetaTables();  // the structure's stamp may be new
}

void PgDatabase::RenewOlderForms(const ResultSet& older)
{
    ChangeStructure([&] {
        QByteArray script = SupportFunctionsScript();
        for (const auto& row : older.rows) {
            const QString table = row[0].AsString();
            if (table.isEmpty() || !PhysicalTableExists(table))
                continue;
            if (const auto def = TableDefinition(table))
                script += DropTableTriggersScript(def->name) + TableTriggersAndGrants(*def, def->name);
        }
        connection_->ExecuteScript(script);
    });
}

void PgDatabase::AddIndex(const QString& table, const IndexDef& index)
{
    const auto current = RequireTable(table);
    const TableDef next = WithIndex(*current, index);
    auto use = UseForStructureChange(current->name);
    ChangeStructure([&] {
        if (auto sql = CreateIndexSql(next, index))
            connection_->ExecuteScript(*sql);
        dictionary_.Save(next);
    });
}

void PgDatabase::DeleteIndex(const QString& table, const QString& indexName)
{
    const auto current = RequireTable(table);
    const TableDef next = WithoutIndex(*current, indexName);
    const IndexDef* index = current->FindIndex(indexName);
    auto use = UseForStructureChange(current->name);
    ChangeStructure([&] {
        connection_->ExecuteScript("DROP INDEX IF EXISTS " + PhysicalIndexName(current->name, index->name));
        dictionary_.Save(next);
    });
}

// The server reuses the room of deleted rows by itself; a pack gives it back where it can
// (VACUUM runs only outside a transaction) and rebuilds the indexes, as a pack did.
void PgDatabase::PackTable(const QString& table)
{
    const auto def = RequireTable(table);
    {
        auto use = UseForStructureChange(def->name);
        if (connection_->Depth() == 0)
            connection_->ExecuteScript("VACUUM " + PgName(def->name));
    }
    ReindexTable(def->name);
}

void PgDatabase::ReindexTable(const QString& table)
{
    const auto def = RequireTable(table);
    if (!PhysicalTableExists(def->name))
        throw EADSDatabaseError(QStringLiteral("The table %1 does not exist.").arg(table), EADSDatabaseError::TableNotFound);
    auto use = UseForStructureChange(def->name);
    ChangeStructure([&] {
        CreateIndexes(*def, true);  // an index the dictionary has and the server lacks is made again
        connection_->ExecuteScript("REINDEX TABLE " + PgName(def->name));
    });
}

void PgDatabase::EmptyTable(const QString& table)
{
    const auto def = RequireTable(table);
    auto use = UseForStructureChange(def->name);
    // The auto-increment counter stays where it is: IDs are never handed out twice.
    const auto guard = connection_->CallerStatements();
    RunWrite("DELETE FROM " + PgName(def->name), {}, false);
}

// Read inside the caller's transaction, this is the ID its next insert draws: the transaction
// sees its own draws, and the draw passes over the IDs kept out of the counter's way.
int64_t PgDatabase::NextAutoIncrement(const QString& table)
{
    const auto def = RequireTable(table);
    const QByteArray field = PgName(CountedField(*def).name);
    const QByteArray counter = CounterName(def->name);
    const ResultSet next = connection_->Query("SELECT qor_counter_free(" + counter + ", greatest(qor_counter_last(" + counter
                                              + "), coalesce(max(" + field + "), 0)) + 1) FROM " + PgName(def->name));
    return next.rows[0][0].AsInt64();
}

// By the rule by which the counter goes past the IDs the tables it serves hold
// (qor_counter_past_served).
int64_t PgDatabase::HighestServedId()
{
    QByteArray highest = "SELECT greatest(0";
    for (const auto& [table, field] : IdCounterServedFields()) {
        const auto def = TableDefinition(table);
        const FieldDef* served = def ? IdCounterServedField(*def) : nullptr;
        if (served && PhysicalTableExists(def->name))
            highest += ", (" + HighestServedIdSql(*served, def->name) + ")";
    }
    return connection_->Query(highest + ")").rows.at(0).at(0).AsInt64();
}

// A counter only moves forward, and one that stands there already is neither written nor locked,
// so that other sessions' draws need not wait for this transaction.
void PgDatabase::SetAutoIncrementAtLeast(const QString& table, int64_t next)
{
    const auto def = RequireTable(table);
    CountedField(*def);
    connection_->Query("SELECT qor_counter_raise(" + CounterName(def->name) + ", ?)",
                       {Variant(static_cast<int64_t>(next - 1))}, false, false);
}

// The draw an insert's trigger makes (qor_counter_take), on its own: one exchange, and no row to
// delete again. A refused draw fails alone, and the caller's transaction goes on.
int64_t PgDatabase::DrawAutoIncrement(const QString& table)
{
    const auto def = RequireTable(table);
    CountedField(*def);
    const auto guard = connection_->CallerStatements();
    return connection_->Query("SELECT qor_counter_take(" + CounterName(def->name) + ")", {}, false, false)
        .rows.at(0).at(0).AsInt64();
}

// A table of a data folder taken into the server's dictionary, as a table file is added to
// one: the copy runs in one transaction, so a failed one leaves the dictionary as it was.
void PgDatabase::ReplaceTableFrom(const QString& sourceFile, const QString& table)
{
    if (!QFileInfo::exists(sourceFile))
        throw EADSDatabaseError(QStringLiteral("The database %1 does not exist.").arg(sourceFile),
                                EADSDatabaseError::CannotOpen);
    CopyTableContent(*Database::Open(sourceFile, false), table, *this);
}

}  // namespace qor::db::postgres

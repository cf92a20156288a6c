// Structure operations of the SQLite database: restructure, indexes, pack, reindex, empty,
// the auto-increment counter and the copy of a table from another database file.
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/FieldList.h"
#include "platform/db/IdRange.h"
#include "platform/db/sqlite/SqliteDatabase.h"
#include "platform/db/sqlite/SqliteDdl.h"
#include "platform/db/schema/IdCounter.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace qor::db::sqlite {
namespace {

bool IsText(TAdsFieldType type)
{
    return type == aftCharacter || type == aftCiCharacter || type == aftMemo;
}

bool IsWhole(TAdsFieldType type)
{
    return type == aftInteger || type == aftAutoInc || type == aftLogical;
}

bool IsReal(TAdsFieldType type)
{
    return type == aftDouble || type == aftMoney;
}

// The old column's value in the new field's type; shortened text keeps no trailing blanks.
QByteArray ConvertedColumn(const FieldDef& from, const FieldDef& to)
{
    // QuoteIdentifier goes in first, so each branch builds its SQL around a name that is ready to
    // use; a column that already has a fitting type is copied without a cast.
    const QByteArray col = QuoteIdentifier(from.name);
    switch (to.type) {
    case aftInteger:
    case aftAutoInc:
        return IsWhole(from.type) ? col : "CAST(" + col + " AS INTEGER)";
    case aftDouble:
    case aftMoney:
        return IsReal(from.type) || IsWhole(from.type) ? col : "CAST(" + col + " AS REAL)";
    case aftLogical:
        if (from.type == aftLogical)
            return col;
        // NULL is tested first, or the ELSE would turn an unknown value into false. The text ' yes
        // ' is trimmed and raised to 'YES' and gives 1; 'N' or an empty text gives 0.
        return "(CASE WHEN " + col + " IS NULL THEN NULL WHEN upper(trim(CAST(" + col
             + " AS TEXT))) IN ('1', 'T', 'TRUE', 'Y', 'YES') THEN 1 ELSE 0 END)";
    case aftCharacter:
    case aftCiCharacter: {
        const QByteArray text = IsText(from.type) ? col : "CAST(" + col + " AS TEXT)";
        // A memo has no length to compare and a number's text may have any size, so both are cut
        // whenever the target has a limit. Between character fields only a shrinking length cuts:
        // 'abc  def' going from 10 to 5 characters becomes 'abc  ' and then 'abc'.
        const bool shorter = !IsText(from.type) || from.type == aftMemo || from.length > to.length;
        if (to.length > 0 && shorter)
            return "rtrim(substr(" + text + ", 1, " + QByteArray::number(to.length) + "))";
        return text;
    }
    case aftMemo:
        return IsText(from.type) ? col : "CAST(" + col + " AS TEXT)";
    case aftDate:
        // The first ten characters of a timestamp text are its date; the way back appends
        // midnight. A NULL stays NULL both ways, since || with NULL gives NULL.
        return from.type == aftTimestamp ? "substr(" + col + ", 1, 10)" : col;
    case aftTimestamp:
        return from.type == aftDate ? "(" + col + " || ' 00:00:00')" : col;
    default:
        return col;
    }
}

bool HasAutoInc(const TableDef& def)
{
    for (const FieldDef& field : def.fields) {
        if (field.type == aftAutoInc)
            return true;
    }
    return false;
}

// The engine adds a column to stored rows unless it would become the row key.
bool CanAppendColumns(const std::vector<FieldAddition>& additions)
{
    // A value the engine draws for each row is drawn by copying the rows: an added column takes
    // only a constant default.
    for (const FieldAddition& addition : additions) {
        if (addition.field.type == aftAutoInc || EngineDrawsValue(addition.field))
            return false;
    }
    return !additions.empty();
}

const FieldDef* AutoIncField(const TableDef& def)
{
    for (const FieldDef& field : def.fields) {
        if (field.type == aftAutoInc)
            return &field;
    }
    return nullptr;
}

}  // namespace

// The highest ID SQLite has recorded for the table, or 0. Without a schema name the queries find
// the main database first, also while ReplaceTableFrom has another file attached.
int64_t SqliteDatabase::StoredSequence(const QString& table)
{
    // SQLite makes its sequence table only with the first auto-increment table.
    if (connection_.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'").rows.empty())
        return 0;
    const ResultSet seq = connection_.Query("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE", {table});
    return seq.rows.empty() ? 0 : seq.rows[0][0].AsInt64();
}

// Only ever raises, so callers can pass an old counter without comparing it first. The sequence
// table must exist by then, which holds once the file has an auto-increment table.
void SqliteDatabase::RaiseSequence(const QString& table, int64_t value)
{
    if (value <= StoredSequence(table))
        return;
    // SQLite adds a table's sequence row at its first insert, so for a table that has had no rows
    // the UPDATE meets nothing and the row is inserted here.
    if (connection_.Execute("UPDATE sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE", {value, table}) == 0)
        connection_.Execute("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", {table, value});
}

// Makes the table under a temporary name, copies the rows, drops the old table and renames the new
// one, all in one transaction with the dictionary entry. sourceOf maps a new field's lower-case
// name to the old field it takes its values from; a field without a source is left out of the
// INSERT.
void SqliteDatabase::RebuildTable(const TableDef& from, const TableDef& to, const QHash<QString, QString>& sourceOf)
{
    const QString temp = QStringLiteral("qor_rebuild_") + to.name;
    QByteArray targets;
    QByteArray sources;
    // An auto-increment column is itself the rowid, so naming rowid beside it would set the same
    // value twice. Where neither side has one, the rowids are copied and the rows keep theirs.
    const bool keepRowIds = !HasAutoInc(from) && !HasAutoInc(to);
    if (keepRowIds) {
        targets = "rowid";
        sources = "rowid";
    }
    for (const FieldDef& field : to.fields) {
        const QString source = sourceOf.value(field.name.toLower());
        const FieldDef* old = source.isEmpty() ? nullptr : from.FindField(source);
        if (!old)
            continue;
        targets += (targets.isEmpty() ? "" : ", ") + QuoteIdentifier(field.name);
        sources += (sources.isEmpty() ? "" : ", ") + ConvertedColumn(*old, field);
    }
    connection_.ForgetStatements();
    connection_.InTransaction([&] {
        // Read before the drop, because SQLite deletes a table's sequence row along with the
        // table.
        const int64_t counter = StoredSequence(from.name);
        connection_.ExecuteScript("DROP TABLE IF EXISTS " + QuoteIdentifier(temp));
        connection_.ExecuteScript(CreateTableSql(to, temp));
        if (!targets.isEmpty()) {
            // Copied in rowid order, so that a newly added auto-increment field numbers the rows
            // in the order of their old rowids.
            connection_.ExecuteScript("INSERT INTO " + QuoteIdentifier(temp) + " (" + targets + ") SELECT " + sources
                                      + " FROM " + QuoteIdentifier(from.name) + " ORDER BY rowid");
        }
        connection_.ExecuteScript("DROP TABLE " + QuoteIdentifier(from.name));
        connection_.ExecuteScript("ALTER TABLE " + QuoteIdentifier(temp) + " RENAME TO " + QuoteIdentifier(to.name));
        // Index names are unique in a database, so the indexes can only be made once the old table
        // has gone and taken its own with it.
        CreateIndexes(to);
        BoundCounter(to);
        ServeIds(to);
        // The copy leaves the counter at the highest ID copied, which may be lower than before:
        // with 40 as the highest row and 50 as the old counter, the next ID must be 51, not 41.
        if (HasAutoInc(to))
            RaiseSequence(to.name, counter);
        dictionary_.Save(to);
    });
    StructureChanged();
}

void SqliteDatabase::Restructure(const QString& table, const QString& adds, const QString& deletes,
                                 const QString& changes)
{
    const auto current = RequireTable(table);
    auto [additions, deletions, changeList, next] = ReadFieldLists(*current, adds, deletes, changes);
    QHash<QString, QString> sourceOf;
    // Each field starts as its own source. An added field loses its entry, so one deleted and
    // added again under the same name does not take over the old values. A changed field points to
    // its old name: renaming Town to City gives the key city the source Town.
    for (const FieldDef& field : next.fields)
        sourceOf.insert(field.name.toLower(), field.name);
    for (const FieldAddition& addition : additions)
        sourceOf.remove(addition.field.name.toLower());
    for (const FieldChange& change : changeList)
        sourceOf.insert(change.field.name.toLower(), change.oldName);
    if (!PhysicalTableExists(current->name))
        throw EADSDatabaseError(QStringLiteral("The table %1 does not exist.").arg(table), EADSDatabaseError::TableNotFound);
    // Held to the end of the method, so it covers the transaction and StructureChanged as well.
    auto use = locks_.AcquireForStructureChange(current->name);
    if (deletions.isEmpty() && changeList.empty() && CanAppendColumns(additions))
        AppendColumns(*current, next, additions);
    else
        RebuildTable(*current, next, sourceOf);
}

// Fields that are only added go to the end of the stored rows without touching them; the
// dictionary keeps the place the list asked for, and every reader names its columns.
void SqliteDatabase::AppendColumns(const TableDef& from, const TableDef& to, const std::vector<FieldAddition>& additions)
{
    connection_.ForgetStatements();
    connection_.InTransaction([&] {
        for (const FieldAddition& addition : additions) {
            connection_.ExecuteScript("ALTER TABLE " + QuoteIdentifier(from.name) + " ADD COLUMN "
                                      + ColumnDefinition(addition.field, false));
        }
        dictionary_.Save(to);
    });
    StructureChanged();
}

void SqliteDatabase::AddIndex(const QString& table, const IndexDef& index)
{
    const auto current = RequireTable(table);
    const TableDef next = WithIndex(*current, index);
    auto use = locks_.AcquireForStructureChange(current->name);
    connection_.ForgetStatements();
    connection_.InTransaction([&] {
        // CreateIndexSql may give no statement; the index then stands in the dictionary alone.
        if (auto sql = CreateIndexSql(next, index))
            connection_.ExecuteScript(*sql);
        dictionary_.Save(next);
    });
    StructureChanged();
}

void SqliteDatabase::DeleteIndex(const QString& table, const QString& indexName)
{
    const auto current = RequireTable(table);
    const TableDef next = WithoutIndex(*current, indexName);
    const IndexDef* index = current->FindIndex(indexName);
    auto use = locks_.AcquireForStructureChange(current->name);
    connection_.ForgetStatements();
    connection_.InTransaction([&] {
        // IF EXISTS lets an index go that the file does not hold, such as one AddIndex only
        // recorded. The pointer index leads into current, which has to stay alive until here.
        connection_.ExecuteScript("DROP INDEX IF EXISTS " + PhysicalIndexName(current->name, index->name));
        dictionary_.Save(next);
    });
    StructureChanged();
}

void SqliteDatabase::PackTable(const QString& table)
{
    // Deleted rows leave no trace to remove in this engine; what remains of a pack is
    // rebuilding the indexes, under the same exclusive use.
    ReindexTable(table);
}

void SqliteDatabase::ReindexTable(const QString& table)
{
    const auto def = RequireTable(table);
    if (!PhysicalTableExists(def->name))
        throw EADSDatabaseError(QStringLiteral("The table %1 does not exist.").arg(table), EADSDatabaseError::TableNotFound);
    auto use = locks_.AcquireForStructureChange(def->name);
    connection_.ForgetStatements();
    connection_.InTransaction([&] {
        CreateIndexes(*def);  // an index the dictionary has and the file lacks is made again
        BoundCounter(*def);
        connection_.ExecuteScript("REINDEX " + QuoteIdentifier(def->name));
    });
}

// Rows go by DELETE, which leaves the sequence row in place; dropping and remaking the table would
// lose it. With the counter at 120 the next row gets 121.
void SqliteDatabase::EmptyTable(const QString& table)
{
    const auto def = RequireTable(table);
    auto use = locks_.AcquireForStructureChange(def->name);
    // The auto-increment counter stays where it is: IDs are never handed out twice.
    connection_.Execute("DELETE FROM " + QuoteIdentifier(def->name));
}

// Takes the larger of the recorded sequence and the highest ID in the rows, plus one: 40 recorded
// and 57 in the table give 58, and an empty table with no sequence gives 1. For an ordinary table
// this reserves nothing, so two calls with no insert between them give the same number.
int64_t SqliteDatabase::NextAutoIncrement(const QString& table)
{
    const auto def = RequireTable(table);
    const FieldDef* field = AutoIncField(*def);
    if (!field)
        throw EADSDatabaseError(QStringLiteral("The table %1 has no auto-increment field.").arg(def->name),
                                EADSDatabaseError::StructureError);
    const ResultSet highest = connection_.Query("SELECT coalesce(max(" + QuoteIdentifier(field->name) + "), 0) FROM "
                                                + QuoteIdentifier(def->name));
    const int64_t next = std::max(StoredSequence(def->name), highest.rows[0][0].AsInt64()) + 1;
    // Only the counter table, and only while that rule is on, goes on to the draw statement, which
    // is given next and decides the final number.
    if (def->name.compare(IdCounterTable(), Qt::CaseInsensitive) != 0 || !KeepsIdsOutOfTheCountersWay())
        return next;
    return connection_.Query(IdCounterDrawSql(next)).rows.at(0).at(0).AsInt64();
}

// By the rule by which the counter goes past the IDs a table it serves holds (see ServeIds).
int64_t SqliteDatabase::HighestServedId()
{
    // Asked once, so that one rule holds for all tables of the loop; with no table left to look at
    // the result is 0.
    const bool heldKept = KeepsIdsOutOfTheCountersWay();
    int64_t highest = 0;
    for (const auto& [table, field] : IdCounterServedFields()) {
        const auto def = TableDefinition(table);
        if (!def || !IdCounterServedField(*def) || !PhysicalTableExists(def->name))
            continue;
        const ResultSet top = connection_.Query(HighestServedIdSql(*def, def->name, heldKept));
        highest = std::max(highest, top.rows.at(0).at(0).AsInt64());
    }
    return highest;
}

void SqliteDatabase::SetAutoIncrementAtLeast(const QString& table, int64_t next)
{
    // The sequence holds the last ID used, so a next ID of 500 is stored as 499, and kLargestId +
    // 1 is still accepted: it marks the largest ID as used. An ID at or below the current next one
    // changes nothing.
    if (next - 1 > kLargestId)
        throw EADSDatabaseError(IdPastLargestMessage(RequireTable(table)->name), EADSDatabaseError::ConstraintViolation);
    const int64_t current = NextAutoIncrement(table);
    if (next <= current)
        return;
    const QString name = RequireTable(table)->name;
    connection_.InTransaction([&] { RaiseSequence(name, next - 1); });
}

void SqliteDatabase::ReplaceTableFrom(const QString& sourceFile, const QString& table)
{
    if (!QFileInfo::exists(sourceFile))
        throw EADSDatabaseError(QStringLiteral("The database %1 does not exist.").arg(sourceFile), EADSDatabaseError::CannotOpen);
    std::shared_ptr<TableDef> def;
    QString autoCreate;
    {
        // The source is opened by itself only to read the table's definition and its auto-create
        // property; the block closes it before the same file is attached.
        SqliteConnection source(sourceFile, false);
        SqliteDictionary sourceDictionary(source);
        def = sourceDictionary.HasMetaTables() ? sourceDictionary.Load(BareTableName(table)) : nullptr;
        if (!def)
            throw EADSDatabaseError(QStringLiteral("The table %1 is not in %2.").arg(table, sourceFile),
                                    EADSDatabaseError::TableNotFound);
        autoCreate = sourceDictionary.Property(def->name, QString::number(TablePropertyAutoCreate));
    }
    const auto existing = TableDefinition(def->name);
    const QString oldName = existing ? existing->name : def->name;
    auto use = locks_.AcquireForStructureChange(oldName);
    connection_.ForgetStatements();
    connection_.Execute("ATTACH DATABASE ? AS qor_source", {sourceFile});
    // Declared before the transaction starts, so it detaches after the transaction has ended, on
    // success and on an exception alike; SQLite does not detach a database inside a transaction.
    // Errors are swallowed because an exception leaving a destructor would end the program.
    struct Detach {
        SqliteConnection& c;
        ~Detach() { try { c.ExecuteScript("DETACH DATABASE qor_source"); } catch (...) {} }
    } detach{connection_};
    connection_.InTransaction([&] {
        const int64_t counter = StoredSequence(oldName);
        connection_.ExecuteScript("DROP TABLE IF EXISTS main." + QuoteIdentifier(oldName));
        if (existing && existing->name.compare(def->name, Qt::CaseInsensitive) != 0)
            dictionary_.Remove(oldName);
        connection_.ExecuteScript(CreateTableSql(*def, def->name));
        // The source's dictionary can name a table its file does not hold; the new table then
        // stays empty.
        const bool sourceHasRows = !connection_.Query(
            "SELECT 1 FROM qor_source.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {def->name}).rows.empty();
        if (sourceHasRows) {
            // By name: the stored order of the columns may differ from the dictionary's.
            QByteArray columns;
            for (const FieldDef& field : def->fields)
                columns += (columns.isEmpty() ? "" : ", ") + QuoteIdentifier(field.name);
            connection_.ExecuteScript("INSERT INTO main." + QuoteIdentifier(def->name) + " (" + columns + ") SELECT "
                                      + columns + " FROM qor_source." + QuoteIdentifier(def->name));
        }
        CreateIndexes(*def);
        BoundCounter(*def);
        ServeIds(*def);
        if (HasAutoInc(*def))
            RaiseSequence(def->name, counter);  // the replaced table's IDs are not handed out again
        dictionary_.Save(*def);
        dictionary_.SetProperty(def->name, QString::number(TablePropertyAutoCreate),
                                autoCreate.isEmpty() ? QStringLiteral("1") : autoCreate);
    });
    StructureChanged();
}

}  // namespace qor::db::sqlite

namespace qor::db::sqlite {

// Drops the stored table and with it its indexes and sequence row; the dictionary entry is not
// touched here. No definition is asked for, and a missing table is no error.
void SqliteDatabase::DeleteTableFile(const QString& table)
{
    const QString name = BareTableName(table);
    auto use = locks_.AcquireForStructureChange(name);
    connection_.ForgetStatements();
    connection_.ExecuteScript("DROP TABLE IF EXISTS " + QuoteIdentifier(name));
    StructureChanged();
}

// Overwrites the whole main database, dictionary included, with the pages of the other file, which
// is why no table may be in use and no transaction open.
void SqliteDatabase::RestoreFrom(const QString& sourceFile)
{
    if (locks_.AnyInUse())
        throw EADSDatabaseError(QStringLiteral("The data dictionary cannot be replaced while its tables are in use."),
                                EADSDatabaseError::TableLocked);
    if (connection_.Depth() > 0)
        throw EADSDatabaseError(QStringLiteral("The data dictionary cannot be replaced inside a transaction."),
                                EADSDatabaseError::Other);
    SqliteConnection source(sourceFile, false);
    connection_.ForgetStatements();
    sqlite3_backup* backup = sqlite3_backup_init(connection_.Handle(), "main", source.Handle(), "main");
    if (!backup)
        connection_.Raise(sqlite3_errcode(connection_.Handle()), "restore");
    // A page count of -1 copies everything in one step. The finish has to run whatever the step
    // gave, as it frees the backup object. Both codes are checked, because finish reports no error
    // for a step that only found a database busy or locked.
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    StructureChanged();
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        connection_.Raise(step != SQLITE_DONE ? step : finish, "restore");
    // The copy brings the journal mode of its source; this file keeps its own.
    connection_.ExecuteScript(JournalModePragma(connection_.File()));
}

}  // namespace qor::db::sqlite

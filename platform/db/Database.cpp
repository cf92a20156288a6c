/*
 * Opens databases and supplies the base class's default behaviour. Opening sends server targets to
 * PostgreSQL and file paths to SQLite, and hands out one shared handle per target from a
 * mutex-guarded registry; its pointers are weak, so the registry keeps no database open by itself.
 * The other methods are mainly fallbacks for engines to override: some work through other virtual
 * calls, some use SQLite syntax, and others raise an error naming the unsupported operation. Work
 * can also be queued here until the outermost transaction ends.
 */
#include "platform/db/Database.h"
#include "platform/db/DatabaseCopy.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/ServerTarget.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/postgres/PgOpen.h"
#include "platform/db/ServerExchanges.h"
#include "platform/db/sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <mutex>
#include <utility>

namespace qor::db {
namespace {

// One handle per database file per process: every logical connection shares it.
std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, std::weak_ptr<Database>>& Registry()
{
    static QHash<QString, std::weak_ptr<Database>> registry;
    return registry;
}

// Gives different spellings of one file the same key, with links resolved. A file that does not
// exist has no canonical path, so its cleaned absolute path is used.
QString RegistryKey(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

std::shared_ptr<Database> OpenServer(const ServerTarget& target, const std::vector<TableDef>* createFrom)
{
    // The lock covers both the lookup and the opening, so two threads asking for one target cannot
    // open it twice. A failed opening throws before anything is registered.
    std::lock_guard lock(RegistryMutex());
    const QString key = target.ToText();
    if (auto existing = Registry().value(key).lock())
        return existing;
    auto opened = postgres::OpenServerDatabase(target, createFrom);
    Registry().insert(key, opened);
    return opened;
}

std::shared_ptr<Database> OpenShared(const QString& folderOrFile, const std::vector<TableDef>* createFrom)
{
    if (const auto server = ServerTarget::FromText(folderOrFile))
        return OpenServer(*server, createFrom);
    const QString file = Database::DatabaseFileOf(folderOrFile);
    // A data folder that does not exist is refused, rather than made a database file of its name.
    if (!QFileInfo::exists(file) && !file.endsWith(QLatin1String(".add"), Qt::CaseInsensitive))
        throw EADSDatabaseError(QStringLiteral("The data folder %1 does not exist.").arg(folderOrFile),
                                EADSDatabaseError::CannotOpen);
    std::lock_guard lock(RegistryMutex());
    const QString key = RegistryKey(file);
    if (auto existing = Registry().value(key).lock())
        return existing;
    // A file that is there already is opened as it is, never made a new dictionary.
    const bool made = createFrom && !QFileInfo::exists(file);
    auto opened = std::make_shared<sqlite::SqliteDatabase>(file, made ? createFrom : nullptr);
    // The key is worked out again because a file just made now has a canonical path, which may
    // differ from the key used for the lookup above. Later openings search under the canonical
    // one.
    Registry().insert(RegistryKey(file), opened);
    // The registry lock is still held, so this work must use the handle it is given: going back
    // through Open would lock the same non-recursive mutex again.
    if (made)
        DoNewDataWork(*opened);
    return opened;
}

[[noreturn]] void NotSupported(const char* what)
{
    throw EADSDatabaseError(QStringLiteral("%1 is not supported by this database.").arg(QLatin1String(what)),
                            EADSDatabaseError::Other);
}

}  // namespace

QString Database::AdaptSql(const QString& sql, const QStringList&) { return sql; }

void Database::ExecuteTogether(const QStringList& statements)
{
    Transaction transaction(*this);
    for (const QString& sql : statements)
        Execute(sql);
    transaction.Commit();
}

std::vector<std::vector<Variant>> Database::QueryNativeRows(const QString& sql, const std::vector<Variant>& params)
{
    return QueryNative(sql, params).rows;
}

namespace {

// A row of a result read in full, shown as a reader.
class ReadRowReader : public RowReader {
public:
    // Points to a row owned by the caller. It must be set before a read and is valid only while
    // that row lives.
    const std::vector<Variant>* values = nullptr;
    int ColumnCount() const override { return static_cast<int>(values->size()); }
    Variant Column(int column) const override { return values->at(column); }
};

}  // namespace

void Database::QueryNativeRowsEach(const QString& sql, const std::vector<Variant>& params,
                                   const std::function<void(const RowReader& row)>& take)
{
    // The whole result is in memory before the first row is handed over. One reader serves all the
    // rows, so take must copy what it wants to keep.
    const std::vector<std::vector<Variant>> rows = QueryNativeRows(sql, params);
    ReadRowReader row;
    for (const std::vector<Variant>& values : rows) {
        row.values = &values;
        take(row);
    }
}

bool Database::QueryNativeRowsEachIfStructureKept(const QString& sql, const std::vector<Variant>& params,
                                                  const std::function<void(const RowReader& row)>& take)
{
    QueryNativeRowsEach(sql, params, take);
    return true;
}

void Database::QueryNativeEach(const QString& sql, const std::vector<Variant>& params,
                               const std::function<bool(const RowReader& row)>& visit)
{
    const ResultSet result = QueryNative(sql, params);
    ReadRowReader row;
    for (const std::vector<Variant>& values : result.rows) {
        row.values = &values;
        if (!visit(row))
            return;
    }
}
uint64_t Database::StructureVersion() const { return 0; }
QStringList Database::ResultColumns(const QString&) { NotSupported("ResultColumns"); }
std::vector<ResultColumnSource> Database::ResultColumnSources(const QString& nativeSql) {
    std::vector<ResultColumnSource> sources;
    for (const QString& name : ResultColumns(nativeSql)) sources.push_back({name, {}, {}});
    return sources;
}
int Database::ExecuteTemporary(const QString&, const std::vector<Variant>&) { NotSupported("ExecuteTemporary"); }

namespace {

// Case-insensitive character fields carry NOCASE, so comparisons in the temporary table ignore the
// case of ASCII letters too. Types not listed are kept as text.
QString ResultStorageType(TAdsFieldType type) {
    switch (type) {
    case aftLogical: case aftInteger: case aftAutoInc: return "INTEGER";
    case aftDouble: case aftMoney: return "REAL";
    case aftBinary: return "BLOB";
    case aftCiCharacter: return "TEXT COLLATE NOCASE";
    default: return "TEXT";
    }
}

}  // namespace

// The SQLite forms: a column without a type keeps each value's own, which TypeResultColumn reads.
int Database::CreateResultTable(const QString& table, const QString& baseIdColumn, bool live,
                                const std::vector<FieldDef>& fields, const std::vector<bool>& typed,
                                const QString& select) {
    // The base ID column is always made but filled only for a live result. With base column b and
    // one field Name, a live insert lists b and Name, so select must deliver the ID first;
    // otherwise it delivers Name alone and b stays NULL. The typed list must be as long as fields.
    QStringList ddl{QuoteSqlName(baseIdColumn) + " INTEGER"};
    QStringList filled;
    if (live) filled << QuoteSqlName(baseIdColumn);
    for (size_t f = 0; f < fields.size(); ++f) {
        ddl << QuoteSqlName(fields[f].name) + (typed[f] ? " " + ResultStorageType(fields[f].type) : QString());
        filled << QuoteSqlName(fields[f].name);
    }
    const QString name = QuoteSqlName(table);
    ExecuteTemporary("CREATE TABLE temp." + name + " (" + ddl.join(", ") + ")");
    if (select.isEmpty()) return 0;
    try {
        return ExecuteTemporary("INSERT INTO temp." + name + " (" + filled.join(", ") + ") " + select);
    } catch (...) {
        // The unfilled table is removed, and a failure to remove it is swallowed so that the
        // caller gets the error of the insert.
        try { ExecuteTemporary("DROP TABLE IF EXISTS temp." + name); } catch (...) {}
        throw;
    }
}

// Chooses the type from the values found. Text or a blob anywhere wins, then real, then integer: 1
// and 2.5 give aftDouble, while 7 and 'abcd' give aftCharacter with length 4. Real is tested
// before integer so that a mixed column keeps its fractions. A column of only NULLs becomes
// aftCharacter, whose length is at least 1.
void Database::TypeResultColumn(const QString& table, FieldDef& field) {
    const QString column = QuoteSqlName(field.name);
    const ResultSet kinds = QueryNative(
        "SELECT max(typeof(" + column + ") IN ('text', 'blob')), max(typeof(" + column + ") = 'real'), max(typeof(" +
        column + ") = 'integer'), max(length(" + column + ")) FROM " + QuoteSqlName(table));
    const std::vector<Variant> row = kinds.rows.empty() ? std::vector<Variant>(4) : kinds.rows.front();
    if (row[0].AsInteger() == 0 && row[1].AsInteger() != 0) field.type = aftDouble;
    else if (row[0].AsInteger() == 0 && row[2].AsInteger() != 0) field.type = aftInteger;
    else field.type = aftCharacter;
    if (field.type == aftCharacter) field.length = std::max(row[3].AsInteger(), 1);
}

int Database::ExecuteNativeReturning(const QString& sql, const std::vector<Variant>& params,
                                     const std::function<void(const RowReader& row)>&) {
    return ExecuteNative(sql, params);
}

// Each call gives a higher number than the last, so a caller that compares versions takes the data
// as changed each time.
uint64_t Database::DataVersion() {
    static uint64_t calls = 0;
    return ++calls;
}
void Database::CreateTable(const TableDef&) { NotSupported("CreateTable"); }
bool Database::CreateMissingTable(const QString&) { NotSupported("CreateMissingTable"); }

std::shared_ptr<const TableDef> Database::TableToOpen(const QString& table)
{
    // Null means that the dictionary does not define the table, or that it is missing and was not
    // made. CreateMissingTable is asked only when the table does not exist, since its default
    // throws.
    std::shared_ptr<const TableDef> def = TableDefinition(table);
    if (!def || (!TableExists(def->name) && !CreateMissingTable(def->name)))
        return nullptr;
    return def;
}
std::shared_ptr<const TableDef> Database::TableToOpenCheckedAtFirstRead(const QString& table)
{
    return TableToOpen(table);
}

bool Database::AfterOutermostTransaction(TransactionEndWaiter waiter)
{
    // False tells the caller that no transaction is open and the waiter was not kept, so the work
    // has to be done without it.
    if (TransactionDepth() == 0)
        return false;
    afterOutermost_.push_back(std::move(waiter));
    return true;
}

// Taken first: a waiter may begin a transaction of its own, whose end must not run it again.
void Database::OutermostTransactionEnded(TransactionEnd end)
{
    if (afterOutermost_.empty())
        return;
    const std::vector<TransactionEndWaiter> waiters = std::exchange(afterOutermost_, {});
    for (const TransactionEndWaiter& waiter : waiters)
        waiter(end);
}

std::shared_ptr<const TableDef> Database::RequireTable(const QString& table)
{
    auto def = TableDefinition(table);
    if (!def)
        throw EADSDatabaseError(QStringLiteral("The table %1 is not in the data dictionary.").arg(table),
                                EADSDatabaseError::TableNotFound);
    return def;
}

void Database::DropTable(const QString&) { NotSupported("DropTable"); }
int Database::TableProperty(const QString&, int) { NotSupported("TableProperty"); }
void Database::SetTableProperty(const QString&, int, int) { NotSupported("SetTableProperty"); }
void Database::Restructure(const QString&, const QString&, const QString&, const QString&) { NotSupported("Restructure"); }
void Database::AddIndex(const QString&, const IndexDef&) { NotSupported("AddIndex"); }
void Database::DeleteIndex(const QString&, const QString&) { NotSupported("DeleteIndex"); }
void Database::PackTable(const QString&) { NotSupported("PackTable"); }
void Database::ReindexTable(const QString&) { NotSupported("ReindexTable"); }
void Database::EmptyTable(const QString&) { NotSupported("EmptyTable"); }
int64_t Database::NextAutoIncrement(const QString&) { NotSupported("NextAutoIncrement"); }
void Database::SetAutoIncrementAtLeast(const QString&, int64_t) { NotSupported("SetAutoIncrementAtLeast"); }

// A step that fails takes the row with it, so that no ID stays behind in the table.
int64_t Database::DrawAutoIncrement(const QString& table)
{
    const QString name = QuoteSqlName(RequireTable(table)->name);
    Transaction transaction(*this);
    // The blank row makes the database assign an ID, which is read before the row is deleted. If
    // the row gets 42, then 42 is returned and the table is left without it. The table must accept
    // a row made of defaults alone.
    ExecuteNative("INSERT INTO " + name + " DEFAULT VALUES");
    const int64_t drawn = LastInsertId();
    ExecuteNative("DELETE FROM " + name + " WHERE rowid = ?", {Variant(drawn)});
    transaction.Commit();
    return drawn;
}

int64_t Database::HighestServedId() { NotSupported("HighestServedId"); }
QString Database::IndexOrder(const TableDef&, const IndexDef&) { NotSupported("IndexOrder"); }
std::unique_ptr<TableUse> Database::UseTable(const QString& table, bool exclusive)
{
    return std::make_unique<TableUse>(table, exclusive, nullptr);
}
void Database::BackupTo(const QString&) { NotSupported("BackupTo"); }
void Database::ReplaceTableFrom(const QString&, const QString&) { NotSupported("ReplaceTableFrom"); }
void Database::RestoreFrom(const QString&) { NotSupported("RestoreFrom"); }
void Database::DeleteTableFile(const QString&) { NotSupported("DeleteTableFile"); }

bool Database::IsOpenInProcess(const QString& folderOrFile)
{
    std::lock_guard lock(RegistryMutex());
    // A key that was never registered gives an empty weak pointer, which counts as expired, so
    // unknown and already released databases both answer false.
    if (const auto server = ServerTarget::FromText(folderOrFile))
        return !Registry().value(server->ToText()).expired();
    return !Registry().value(RegistryKey(DatabaseFileOf(folderOrFile))).expired();
}

QString Database::DatabaseFileOf(const QString& folderOrFile)
{
    if (ServerTarget::FromText(folderOrFile))
        return folderOrFile;
    const QFileInfo info(folderOrFile);
    // A trailing slash marks a folder even when it does not exist. So data/ leads to data/qor.add,
    // while a missing data without the slash is taken as a file name, which OpenShared refuses.
    const bool isFolder = info.isDir() || folderOrFile.endsWith(u'/');
    const QString file = isFolder ? QDir(folderOrFile).filePath(QStringLiteral("qor.add")) : folderOrFile;
    // An exact match wins. Otherwise the folder is searched, and for qor.add a file called QOR.ADD
    // is returned as spelled on disk. With no match the wanted name comes back, so that a new file
    // can be made under it.
    if (QFileInfo::exists(file))
        return file;
    // Names on disk are matched without regard to case, as the data folders were first kept.
    const QFileInfo wanted(file);
    const QDir folder = wanted.absoluteDir();
    for (const QString& entry : folder.entryList(QDir::Files)) {
        if (entry.compare(wanted.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return file;
}

std::shared_ptr<Database> Database::Open(const QString& folderOrFile, bool create)
{
    return OpenShared(folderOrFile, create ? &Schema() : nullptr);
}

std::shared_ptr<Database> Database::Open(const QString& folderOrFile, const std::vector<TableDef>& tables)
{
    return OpenShared(folderOrFile, &tables);
}

uint64_t ServerExchanges()
{
    return postgres::ServerExchanges();
}

}  // namespace qor::db

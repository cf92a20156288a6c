#include "platform/db/sqlite/SqliteDatabase.h"

#include "platform/db/DatabaseNotices.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/sqlite/SqliteDdl.h"
#include "platform/db/schema/IdCounter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <mutex>
#include <sqlite3.h>
#include <sys/vfs.h>

namespace qor::db::sqlite {
namespace {

constexpr int kAdaptedCacheLimit = 500;

QString LockFolderOf(const QString& file)
{
    return QFileInfo(file).absoluteDir().filePath(QStringLiteral(".qorlocks"));
}

// A statement that changes tables outside the dictionary's own operations.
bool ChangesStructure(const QByteArray& sql)
{
    const QByteArray head = sql.trimmed().left(7).toUpper();
    return head.startsWith("CREATE") || head.startsWith("DROP") || head.startsWith("ALTER");
}

// Refusing a file that is not a dictionary; told apart so that its message reaches the caller whole.
class NotADictionaryError : public EADSDatabaseError {
public:
    using EADSDatabaseError::EADSDatabaseError;
};

NotADictionaryError NotADictionary(const QString& file)
{
    const QString why = QFileInfo(file).size() == 0 ? QStringLiteral("is empty; it is not a data dictionary")
                                                    : QStringLiteral("is not a data dictionary (it has no catalogue of tables)");
    return NotADictionaryError(QStringLiteral("The file %1 %2, and it was left unchanged.").arg(file, why),
                               EADSDatabaseError::CannotOpen);
}

}  // namespace

// A failed COMMIT leaves the transaction open for the caller's rollback; a failed ROLLBACK may
// leave it either way, which the waiters hear as not known.
void SqliteDatabase::Commit()
{
    connection_.Commit();
    if (connection_.Depth() == 0)
        OutermostTransactionEnded(TransactionEnd::Committed);
}

void SqliteDatabase::Rollback()
{
    try {
        connection_.Rollback();
    } catch (...) {
        if (connection_.Depth() == 0)
            OutermostTransactionEnded(TransactionEnd::Unknown);
        throw;
    }
    if (connection_.Depth() == 0)
        OutermostTransactionEnded(TransactionEnd::RolledBack);
}

bool OnNetworkFileSystem(const QString& file)
{
    struct statfs info {};
    if (statfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
        return true;
    default:
        return false;
    }
}

QByteArray JournalModePragma(const QString& file)
{
    return JournalModePragma(file, OnNetworkFileSystem(file));
}

QByteArray JournalModePragma(const QString& file, bool onNetworkDrive)
{
    const QFileInfo info(file);
    if (info.absoluteDir().dirName().compare(QLatin1String("EmptyAdvData"), Qt::CaseInsensitive) == 0)
        return "PRAGMA journal_mode = DELETE";
    if (!onNetworkDrive)
        return "PRAGMA journal_mode = WAL";
    // WAL keeps its index in shared memory, which computers sharing a network drive do not share.
    static std::mutex mutex;
    static QSet<QString> told;
    bool first = false;
    {
        std::lock_guard lock(mutex);
        first = !told.contains(info.absoluteFilePath());
        told.insert(info.absoluteFilePath());
    }
    if (first)
        Notice(QStringLiteral("The data folder %1 is on a network drive: it is opened without write-ahead logging. "
                              "Several workstations should share a database server instead.")
                   .arg(info.absolutePath()));
    return "PRAGMA journal_mode = DELETE";
}

SqliteDatabase::SqliteDatabase(const QString& file, const std::vector<TableDef>* createFrom)
    : connection_(file, createFrom != nullptr), locks_(LockFolderOf(file))
{
    try {
        if (!dictionary_.HasMetaTables()) {
            // Only a file made by this open becomes a dictionary; any other file that lacks the
            // catalogue (an empty one, another program's database) is refused as it is.
            if (!createFrom)
                throw NotADictionary(file);
            connection_.InTransaction([&] {
                if (dictionary_.HasMetaTables())
                    return;  // another program made it meanwhile
                dictionary_.CreateMetaTables();
                if (createFrom)
                    InitializeNew(*createFrom);
            });
        }
    } catch (const NotADictionaryError&) {
        throw;
    } catch (const EADSDatabaseError& error) {
        throw EADSDatabaseError(QStringLiteral("Cannot open the database %1: %2").arg(file, error.Message),
                                EADSDatabaseError::CannotOpen, error.SQL);
    }
    try {
        BoundCountersMadeBefore();
        ServedIdsMadeBefore();
    } catch (const EADSDatabaseError&) {
        // A file this process may not write, or one another holds for writing: the counters take
        // their bound at a later open, and until then the engine's own limit stands.
    }
    try {
        connection_.ExecuteScript(JournalModePragma(file));
    } catch (const EADSDatabaseError&) {
        // Another program holds the file in a way that keeps the journal mode from changing
        // now; the mode is switched at a later open, and the data is safe in either mode.
    }
    schemaVersion_ = connection_.SchemaVersion();
}

void SqliteDatabase::InitializeNew(const std::vector<TableDef>& tables)
{
    int position = 0;
    for (const TableDef& def : tables) {
        CreatePhysical(def);
        dictionary_.Save(def, ++position);
        dictionary_.SetProperty(def.name, QString::number(TablePropertyAutoCreate), QStringLiteral("1"));
    }
}

SqliteDatabase::Adapted& SqliteDatabase::AdaptCached(const QString& sql)
{
    if (lastAdapted_ && sql.constData() == lastSql_.constData() && sql.size() == lastSql_.size())
        return *lastAdapted_;
    auto found = adapted_.find(sql);
    if (found == adapted_.end()) {
        if (adapted_.size() >= kAdaptedCacheLimit)
            adapted_.clear();
        Adapted adapted;
        adapted.procedure = ParseProcedureCall(sql).has_value();
        if (!adapted.procedure)
            adapted.sql = AdaptSql(sql).toUtf8();
        found = adapted_.insert(sql, adapted);
    }
    lastSql_ = sql;
    lastAdapted_ = &*found;
    return *found;
}

QString SqliteDatabase::AdaptSql(const QString& sql, const QStringList& contextTables)
{
    return qor::db::AdaptSql(sql, [this](const QString& table) { return TableDefinition(table); }, contextTables);
}

sqlite3_stmt* SqliteDatabase::StatementOf(Adapted& adapted)
{
    if (adapted.generation != connection_.Generation()) {
        adapted.stmt = connection_.KeptStatement(adapted.sql);
        adapted.generation = connection_.Generation();
    }
    return adapted.stmt;
}

// Text parameters are stored without trailing blanks, as the server kept fixed-width text.
// What a statement does may clear the caches, so the text is held for the call.
int SqliteDatabase::Execute(const QString& sql, const std::vector<Variant>& params)
{
    Adapted& adapted = AdaptCached(sql);
    if (adapted.procedure)
        return RunProcedure(sql);
    const QByteArray text = adapted.sql;
    sqlite3_stmt* stmt = StatementOf(adapted);
    const int changes = stmt ? connection_.ExecuteKept(stmt, text, params, true) : connection_.Execute(text, params, true);
    if (ChangesStructure(text))
        StructureChanged();
    return changes;
}

ResultSet SqliteDatabase::Query(const QString& sql, const std::vector<Variant>& params)
{
    Adapted& adapted = AdaptCached(sql);
    if (adapted.procedure) {
        RunProcedure(sql);
        return ResultSet();
    }
    const QByteArray text = adapted.sql;
    if (sqlite3_stmt* stmt = StatementOf(adapted))
        return connection_.QueryKept(stmt, text, params, true);
    return connection_.Query(text, params, true);
}

const SqliteDatabase::KeptRowsText& SqliteDatabase::RowsText(const QString& sql)
{
    for (KeptRowsText& kept : rowsTexts_) {
        if (kept.text.isEmpty() || kept.text.constData() != sql.constData() || kept.text.size() != sql.size())
            continue;
        if (kept.generation != connection_.Generation()) {
            kept.stmt = connection_.KeptStatement(kept.utf8);
            kept.generation = connection_.Generation();
        }
        return kept;
    }
    QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = connection_.KeptStatement(utf8);  // a text that does not compile is not kept
    KeptRowsText& kept = rowsTexts_[nextRowsText_];
    nextRowsText_ = (nextRowsText_ + 1) % rowsTexts_.size();
    kept = KeptRowsText{sql, std::move(utf8), stmt, connection_.Generation()};
    return kept;
}

void SqliteDatabase::QueryNativeRowsEach(const QString& sql, const std::vector<Variant>& params,
                                         const std::function<void(const RowReader& row)>& take)
{
    const KeptRowsText& kept = RowsText(sql);
    connection_.RunKeptEach(kept.stmt, kept.utf8, params, take);
}

int SqliteDatabase::ExecuteNative(const QString& sql, const std::vector<Variant>& params)
{
    const QByteArray text = sql.toUtf8();
    const int changes = connection_.Execute(text, params);
    if (ChangesStructure(text))
        StructureChanged();
    return changes;
}

ResultSet SqliteDatabase::QueryNative(const QString& sql, const std::vector<Variant>& params)
{
    return connection_.Query(sql.toUtf8(), params);
}

void SqliteDatabase::StructureChanged()
{
    ++version_;
    ForgetDefinitions();
    adapted_.clear();
    lastAdapted_ = nullptr;
    lastSql_.clear();
    connection_.ForgetStatements();
    schemaVersion_ = connection_.SchemaVersion();
}

// Another process may have changed the structure (a field dropped, a table rebuilt): the cached
// definitions and the statements adapted to them go when the file's schema changed.
void SqliteDatabase::NoteStructureChangedElsewhere()
{
    if (connection_.SchemaVersion() != schemaVersion_)
        StructureChanged();
}

// Every writer of this process goes through the one handle, whose change counter sees each
// row it changes (also in temporary tables). The file's data version moves with every commit,
// but it learns of other programs' commits only when a read begins; a statement that reads
// nothing begins one, unless this handle holds the write transaction and none can come.
uint64_t SqliteDatabase::DataVersion()
{
    if (connection_.Depth() == 0) {
        if (sqlite3_stmt* stmt = connection_.KeptStatement("PRAGMA data_version")) {
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
    }
    return SeenDataVersion();
}

uint64_t SqliteDatabase::SeenDataVersion()
{
    const int64_t own = sqlite3_total_changes64(connection_.Handle());
    int file = 0;
    sqlite3_file_control(connection_.Handle(), "main", SQLITE_FCNTL_DATA_VERSION, &file);
    if (own != seenOwnChanges_ || file != seenFileVersion_ || version_ != seenStructure_) {
        seenOwnChanges_ = own;
        seenFileVersion_ = file;
        seenStructure_ = version_;
        ++dataVersion_;
    }
    return dataVersion_;
}

bool SqliteDatabase::PhysicalTableExists(const QString& table)
{
    return !connection_.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                              {BareTableName(table)}).rows.empty();
}

// A table already opened at the cached schema cookie: the first read checks the cookie.
std::shared_ptr<const TableDef> SqliteDatabase::TableToOpenCheckedAtFirstRead(const QString& table)
{
    if (auto def = OpenedDefinition(table))
        return def;
    return TableToOpen(table);
}

bool SqliteDatabase::QueryNativeRowsEachIfStructureKept(const QString& sql, const std::vector<Variant>& params,
                                                        const std::function<void(const RowReader& row)>& take)
{
    if (connection_.QueryKeptEachAtSchema(sql.toUtf8(), params, schemaVersion_, take))
        return true;
    StructureChanged();
    return false;
}

void SqliteDatabase::CreatePhysical(const TableDef& def)
{
    connection_.ExecuteScript(CreateTableSql(def, def.name));
    CreateIndexes(def);
    BoundCounter(def);
    ServeIds(def);
}

void SqliteDatabase::BoundCounter(const TableDef& def)
{
    if (const QByteArray script = CounterBoundScript(def, def.name); !script.isEmpty())
        connection_.ExecuteScript(script);
}

// The ID counter goes on past the IDs the table holds but for those kept out of its way, and
// passes over those stored in it later (see ServedIdScript); the counter's own table, made again,
// goes on past those of every table it serves. A table made before the engine's sequence table
// takes its triggers with the counter's. As on a server, where a table is made or restructured,
// not where it is packed or reindexed.
void SqliteDatabase::ServeIds(const TableDef& def)
{
    if (connection_.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'").rows.empty())
        return;
    if (def.name.compare(IdCounterTable(), Qt::CaseInsensitive) == 0) {
        connection_.ExecuteScript(CounterPassesHeldScript());
        for (const auto& [table, field] : IdCounterServedFields()) {
            if (const auto served = TableDefinition(table); served && PhysicalTableExists(served->name))
                ServeIds(*served);
        }
        return;
    }
    const QByteArray script = ServedIdScript(def, def.name);
    if (script.isEmpty())
        return;
    connection_.ExecuteScript(script);
    if (PhysicalTableExists(IdCounterTable()))
        RaiseSequence(IdCounterTable(), connection_.Query(HighestServedIdSql(def, def.name)).rows.at(0).at(0).AsInt64());
}

// A data folder made before the ID counter kept IDs stored ahead of it out of its way: the counter
// goes past what the tables it serves hold, so that a folder holding such rows takes records
// again, and passes over those stored later.
void SqliteDatabase::ServedIdsMadeBefore()
{
    QSet<QString> triggers;
    for (const auto& row : connection_.Query("SELECT name FROM sqlite_master WHERE type = 'trigger'").rows)
        triggers.insert(row[0].AsString());
    const auto counter = TableDefinition(IdCounterTable());
    if (!counter || !PhysicalTableExists(counter->name))
        return;
    bool missing = !triggers.contains(CounterPassesHeldTriggerName()) || !triggers.contains(CounterKeepsGivenTriggerName());
    for (const auto& [table, field] : IdCounterServedFields()) {
        const auto def = TableDefinition(table);
        missing = missing || (def && IdCounterServedField(*def) && !triggers.contains(ServedIdTriggerName(def->name))
                              && PhysicalTableExists(def->name));
    }
    if (missing)
        connection_.InTransaction([&] { ServeIds(*counter); });
}

bool SqliteDatabase::KeepsIdsOutOfTheCountersWay()
{
    return PhysicalTableExists(QStringLiteral("qor_dd_ahead"));
}

// The tables of a data folder made before their counters had a bound take it.
void SqliteDatabase::BoundCountersMadeBefore()
{
    QSet<QString> triggers;
    for (const auto& row : connection_.Query("SELECT name FROM sqlite_master WHERE type = 'trigger'").rows)
        triggers.insert(row[0].AsString());
    QStringList missing;
    for (const auto& row : connection_.Query("SELECT DISTINCT table_name FROM qor_dd_fields WHERE type_code = ?",
                                             {static_cast<int>(aftAutoInc)}).rows) {
        const QString table = row[0].AsString();
        if (!triggers.contains(CounterBoundTriggerName(table)) && PhysicalTableExists(table))
            missing << table;
    }
    if (missing.isEmpty())
        return;
    connection_.InTransaction([&] {
        for (const QString& table : missing) {
            if (const auto def = TableDefinition(table))
                BoundCounter(*def);
        }
    });
}

void SqliteDatabase::CreateIndexes(const TableDef& def)
{
    for (const IndexDef& index : def.indexes) {
        if (auto sql = CreateIndexSql(def, index))
            connection_.ExecuteScript(sql->replace("INDEX ", "INDEX IF NOT EXISTS "));
    }
}

void SqliteDatabase::ChangeStructure(const std::function<void()>& work)
{
    connection_.InTransaction(work);
    StructureChanged();
}

void SqliteDatabase::DropTable(const QString& table)
{
    const QString name = BareTableName(table);
    auto use = locks_.AcquireForStructureChange(name);
    connection_.ForgetStatements();
    connection_.InTransaction([&] {
        connection_.ExecuteScript("DROP TABLE IF EXISTS " + QuoteIdentifier(name));
        dictionary_.Remove(name);
    });
    StructureChanged();
}

int SqliteDatabase::TableProperty(const QString& table, int property)
{
    return dictionary_.Property(BareTableName(table), QString::number(property)).toInt();
}

void SqliteDatabase::SetTableProperty(const QString& table, int property, int value)
{
    dictionary_.SetProperty(RequireTable(table)->name, QString::number(property), QString::number(value));
}

std::unique_ptr<TableUse> SqliteDatabase::UseTable(const QString& table, bool exclusive)
{
    return locks_.Acquire(BareTableName(table), exclusive);
}

void SqliteDatabase::BackupTo(const QString& targetFile)
{
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(targetFile.toUtf8().constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    struct Closer { sqlite3* db; ~Closer() { sqlite3_close_v2(db); } } closer{target};
    if (rc == SQLITE_OK) {
        DisableQuotedStringFallback(target);
        sqlite3_busy_timeout(target, 15000);
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", connection_.Handle(), "main");
        if (!backup) {
            rc = sqlite3_errcode(target);
        } else {
            // One step copies every page under one read snapshot: the copy is consistent.
            rc = sqlite3_backup_step(backup, -1);
            const int finish = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finish : rc;
        }
    }
    if (rc != SQLITE_OK) {
        const QString message = target ? SqliteConnection::ErrorMessage(target, rc) : QString();
        throw EADSDatabaseError(QStringLiteral("Backup to %1 failed: %2").arg(targetFile, message),
                                EADSDatabaseError::CannotOpen);
    }
}

QString SqliteDatabase::IndexOrder(const TableDef& table, const IndexDef& index)
{
    return IndexOrderTerms(table, index);
}

}  // namespace qor::db::sqlite

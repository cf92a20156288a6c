#include "platform/db/sqlite/SqliteDatabase.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/sqlite/SqliteDdl.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace qor::db::sqlite {
namespace {

constexpr int kAdaptedCacheLimit = 500;

QString LockFolderOf(const QString& file)
{
    return QFileInfo(file).absoluteDir().filePath(QStringLiteral(".qorlocks"));
}

bool NeedsTrim(const std::vector<Variant>& params)
{
    for (const Variant& value : params) {
        if (value.kind() == Variant::Text && value.AsString().endsWith(u' '))
            return true;
    }
    return false;
}

// Text is stored without trailing blanks, as the server kept fixed-width text.
std::vector<Variant> TrimmedTexts(const std::vector<Variant>& params)
{
    std::vector<Variant> trimmed = params;
    for (Variant& value : trimmed) {
        if (value.kind() != Variant::Text)
            continue;
        QString text = value.AsString();
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        value = Variant(text.left(end));
    }
    return trimmed;
}

}  // namespace

QByteArray JournalModePragma(const QString& file)
{
    const bool emptyDataSet =
        QFileInfo(file).absoluteDir().dirName().compare(QLatin1String("EmptyAdvData"), Qt::CaseInsensitive) == 0;
    return emptyDataSet ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL";
}

QString BareTableName(const QString& table)
{
    QString name = table.trimmed();
    if (name.endsWith(QLatin1String(".adt"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

SqliteDatabase::SqliteDatabase(const QString& file, const std::vector<TableDef>* createFrom)
    : connection_(file, createFrom != nullptr), locks_(LockFolderOf(file))
{
    if (!dictionary_.HasMetaTables()) {
        connection_.InTransaction([&] {
            if (dictionary_.HasMetaTables())
                return;  // another program made it meanwhile
            dictionary_.CreateMetaTables();
            if (createFrom)
                InitializeNew(*createFrom);
        });
    }
    connection_.ExecuteScript(JournalModePragma(file));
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

const SqliteDatabase::Adapted& SqliteDatabase::AdaptCached(const QString& sql)
{
    auto found = adapted_.constFind(sql);
    if (found != adapted_.constEnd())
        return *found;
    if (adapted_.size() >= kAdaptedCacheLimit)
        adapted_.clear();
    Adapted adapted;
    adapted.procedure = ParseProcedureCall(sql).has_value();
    if (!adapted.procedure)
        adapted.sql = AdaptSql(sql).toUtf8();
    return *adapted_.insert(sql, adapted);
}

QString SqliteDatabase::AdaptSql(const QString& sql, const QStringList& contextTables)
{
    return qor::db::AdaptSql(sql, [this](const QString& table) { return TableDefinition(table); }, contextTables);
}

int SqliteDatabase::Execute(const QString& sql, const std::vector<Variant>& params)
{
    const Adapted& adapted = AdaptCached(sql);
    if (adapted.procedure)
        return RunProcedure(sql);
    const QByteArray text = adapted.sql;  // the cache may be cleared by what the statement does
    return NeedsTrim(params) ? connection_.Execute(text, TrimmedTexts(params)) : connection_.Execute(text, params);
}

ResultSet SqliteDatabase::Query(const QString& sql, const std::vector<Variant>& params)
{
    const Adapted& adapted = AdaptCached(sql);
    if (adapted.procedure) {
        RunProcedure(sql);
        return ResultSet();
    }
    const QByteArray text = adapted.sql;
    return NeedsTrim(params) ? connection_.Query(text, TrimmedTexts(params)) : connection_.Query(text, params);
}

int SqliteDatabase::ExecuteNative(const QString& sql, const std::vector<Variant>& params)
{
    return connection_.Execute(sql.toUtf8(), params);
}

ResultSet SqliteDatabase::QueryNative(const QString& sql, const std::vector<Variant>& params)
{
    return connection_.Query(sql.toUtf8(), params);
}

int SqliteDatabase::RunProcedure(const QString& sql)
{
    const ProcedureCall call = *ParseProcedureCall(sql);
    const QString name = call.name.toLower();
    if (name == QLatin1String("sp_packtable") && call.args.size() == 1) {
        PackTable(call.args[0]);
        return 0;
    }
    if (name == QLatin1String("sp_reindex") && !call.args.isEmpty()) {
        ReindexTable(call.args[0]);
        return 0;
    }
    throw EADSDatabaseError(QStringLiteral("Unknown procedure or wrong arguments: %1").arg(call.name),
                            EADSDatabaseError::SqlSyntax, sql);
}

void SqliteDatabase::StructureChanged()
{
    ++version_;
    definitions_.clear();
    adapted_.clear();
    connection_.ForgetStatements();
}

QStringList SqliteDatabase::TableNames()
{
    return dictionary_.TableNames();
}

bool SqliteDatabase::PhysicalTableExists(const QString& table)
{
    return !connection_.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                              {BareTableName(table)}).rows.empty();
}

bool SqliteDatabase::TableExists(const QString& table)
{
    const QString bare = BareTableName(table);
    return !SqliteDictionary::IsMetaTable(bare) && PhysicalTableExists(bare);
}

std::shared_ptr<const TableDef> SqliteDatabase::TableDefinition(const QString& table)
{
    const QString key = BareTableName(table).toLower();
    auto found = definitions_.constFind(key);
    if (found != definitions_.constEnd())
        return *found;
    std::shared_ptr<const TableDef> def = dictionary_.Load(BareTableName(table));
    if (def)
        definitions_.insert(key, def);
    return def;
}

std::shared_ptr<const TableDef> SqliteDatabase::RequireTable(const QString& table)
{
    auto def = TableDefinition(table);
    if (!def)
        throw EADSDatabaseError(QStringLiteral("The table %1 is not in the data dictionary.").arg(table),
                                EADSDatabaseError::TableNotFound);
    return def;
}

void SqliteDatabase::CreatePhysical(const TableDef& def)
{
    connection_.ExecuteScript(CreateTableSql(def, def.name));
    CreateIndexes(def);
}

void SqliteDatabase::CreateIndexes(const TableDef& def)
{
    for (const IndexDef& index : def.indexes) {
        if (auto sql = CreateIndexSql(def, index))
            connection_.ExecuteScript(sql->replace("INDEX ", "INDEX IF NOT EXISTS "));
    }
}

void SqliteDatabase::CreateTable(const TableDef& def)
{
    const QString name = BareTableName(def.name);
    if (name.isEmpty() || SqliteDictionary::IsMetaTable(name))
        throw EADSDatabaseError(QStringLiteral("Bad table name \"%1\".").arg(def.name), EADSDatabaseError::StructureError);
    if (TableDefinition(name) || PhysicalTableExists(name))
        throw EADSDatabaseError(QStringLiteral("The table %1 exists already.").arg(name), EADSDatabaseError::StructureError);
    TableDef stored = def;
    stored.name = name;
    connection_.InTransaction([&] {
        CreatePhysical(stored);
        dictionary_.Save(stored);
        dictionary_.SetProperty(name, QString::number(TablePropertyAutoCreate), QStringLiteral("1"));
    });
    StructureChanged();
}

bool SqliteDatabase::CreateMissingTable(const QString& table)
{
    if (PhysicalTableExists(table))
        return true;
    auto def = TableDefinition(table);
    if (!def || TableProperty(table, TablePropertyAutoCreate) == 0)
        return false;
    connection_.InTransaction([&] { CreatePhysical(*def); });
    StructureChanged();
    return true;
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
    RequireTable(table);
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
        const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString();
        throw EADSDatabaseError(QStringLiteral("Backup to %1 failed: %2").arg(targetFile, message),
                                EADSDatabaseError::CannotOpen);
    }
}

QString SqliteDatabase::IndexOrder(const TableDef& table, const IndexDef& index)
{
    return IndexOrderTerms(table, index);
}

}  // namespace qor::db::sqlite

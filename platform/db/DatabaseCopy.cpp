/*
 * Copies tables between two open databases through their common interface, and keeps the one
 * process-wide hook that runs once new data is in place. Both copies take a read snapshot of the
 * source, read what the dictionary says of the tables, then drop and rebuild them in the target
 * inside one transaction. Rows are streamed from the source and written in batches, after which
 * the auto-increment counter is moved past the copied IDs. The hook runs only after the commit.
 */
#include "platform/db/DatabaseCopy.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/postgres/PgDatabase.h"

#include <algorithm>
#include <mutex>

namespace qor::db {
namespace {

// A statement of many rows costs a server one exchange instead of one per row; the limit keeps
// every statement within the engines' count of parameters.
constexpr int MaxRowsPerInsert = 200;
constexpr int MaxParametersPerInsert = 30000;

// What is known of a source table before the target is touched, so that a table missing from the
// dictionary raises before anything is dropped.
struct SourceTable {
    std::shared_ptr<const TableDef> def;
    bool made = false;        // the table is there, not only its dictionary entry
    int autoCreate = 0;
    int64_t nextId = 0;       // the auto-increment counter; 0 without an auto-increment field
};

bool HasAutoIncrement(const TableDef& def)
{
    return std::any_of(def.fields.begin(), def.fields.end(),
                       [](const FieldDef& field) { return field.type == aftAutoInc; });
}

SourceTable ReadSourceTable(Database& source, const QString& table)
{
    SourceTable read;
    read.def = source.TableDefinition(table);
    if (!read.def)
        throw EADSDatabaseError(QStringLiteral("The table %1 is not in %2.").arg(table, source.FilePath()),
                                EADSDatabaseError::TableNotFound);
    read.made = source.TableExists(read.def->name);
    read.autoCreate = source.TableProperty(read.def->name, TablePropertyAutoCreate);
    // The counter is asked for only where the table exists and has such a field; otherwise nextId
    // stays 0, which PutTable takes as nothing to set.
    if (read.made && HasAutoIncrement(*read.def))
        read.nextId = source.NextAutoIncrement(read.def->name);
    return read;
}

// The rows in the order they were stored (the natural order of a table without an index), so
// that the target numbers its own row ids in the same order.
void CopyRows(Database& source, const TableDef& def, Database& target)
{
    if (def.fields.empty())
        return;
    QStringList names;
    for (const FieldDef& field : def.fields)
        names << QuoteSqlName(field.name);
    const QString columns = names.join(QStringLiteral(", "));
    const QString table = QuoteSqlName(def.name);
    const int width = static_cast<int>(def.fields.size());
    // Both limits hold: 100 fields would allow 300 rows, cut to 200, while 200 fields allow 30000
    // / 200 = 150. The lower bound of 1 keeps a very wide table from giving 0.
    const int perInsert = std::clamp(MaxParametersPerInsert / width, 1, MaxRowsPerInsert);
    const QString tuple = u'(' + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    std::vector<Variant> values;
    int rows = 0;
    const auto insert = [&] {
        if (rows == 0)
            return;
        target.ExecuteNative(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                 .arg(table, columns, QStringList(rows, tuple).join(QStringLiteral(", "))),
                             values);
        // The next statement's placeholders must match its values one for one, so both start again
        // from nothing.
        values.clear();
        rows = 0;
    };
    source.QueryNativeEach(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, table), {},
                           [&](const RowReader& row) {
                               for (int column = 0; column < width; ++column)
                                   values.push_back(row.Column(column));
                               if (++rows == perInsert)
                                   insert();
                               return true;
                           });
    // Writes the remainder: 450 rows at 200 a statement leave 50 here. With nothing left over,
    // insert returns at once.
    insert();
}

void PutTable(Database& source, const SourceTable& table, int autoCreate, int64_t nextId, Database& target)
{
    const QString name = table.def->name;
    target.CreateTable(*table.def);
    target.SetTableProperty(name, TablePropertyAutoCreate, autoCreate);
    // Creating the table and then deleting its file leaves the dictionary entry alone, as it
    // stands in the source.
    if (!table.made) {
        target.DeleteTableFile(name);
        return;
    }
    CopyRows(source, *table.def, target);
    if (nextId > 0)
        target.SetAutoIncrementAtLeast(name, nextId);
}

void RefuseCopyOntoItself(Database& source, Database& target)
{
    // The target's tables are dropped before rows are read, so a shared handle would lose its own
    // data.
    if (&source == &target)
        throw EADSDatabaseError(QStringLiteral("%1 cannot be copied onto itself.").arg(source.FilePath()),
                                EADSDatabaseError::Other);
}

}  // namespace

void CopyDatabaseContent(Database& source, Database& target,
                         const std::function<void(const QString& table)>& tableCopied)
{
    RefuseCopyOntoItself(source, target);
    // Declared before the transaction, so on a raise the target is rolled back first and the
    // snapshot ends after it.
    ReadSnapshot snapshot(source);
    std::vector<SourceTable> tables;
    for (const QString& name : source.TableNames())
        tables.push_back(ReadSourceTable(source, name));
    Transaction transaction(target);
    // CreateTable raises for a table that exists, so all old ones go first, including those the
    // source lacks.
    for (const QString& name : target.TableNames())
        target.DropTable(name);
    for (const SourceTable& table : tables) {
        PutTable(source, table, table.autoCreate, table.nextId, target);
        if (tableCopied)
            tableCopied(table.def->name);
    }
    transaction.Commit();
    DoNewDataWork(target);
}

void CopyTableContent(Database& source, const QString& table, Database& target)
{
    RefuseCopyOntoItself(source, target);
    ReadSnapshot snapshot(source);
    const SourceTable copied = ReadSourceTable(source, table);
    Transaction transaction(target);
    int64_t keptId = 0;
    if (const auto existing = target.TableDefinition(copied.def->name)) {
        // Read before the drop, which would lose it. With 150 here and 120 in the source, the new
        // table goes on from 150.
        if (target.TableExists(existing->name) && HasAutoIncrement(*existing))
            keptId = target.NextAutoIncrement(existing->name);
        target.DropTable(existing->name);
    }
    // A table of the empty data set without the flag is made again when missing, as before.
    const int autoCreate = copied.autoCreate != 0 ? copied.autoCreate : 1;
    PutTable(source, copied, autoCreate, std::max(copied.nextId, keptId), target);
    transaction.Commit();
    DoNewDataWork(target);
}

namespace {

// Made at first use, so a call during static initialisation finds it ready.
std::mutex& NewDataWorkMutex()
{
    static std::mutex mutex;
    return mutex;
}

NewDataWork& InstalledNewDataWork()
{
    static NewDataWork work;
    return work;
}

}  // namespace

void SetNewDataWork(NewDataWork work)
{
    std::lock_guard lock(NewDataWorkMutex());
    InstalledNewDataWork() = std::move(work);
}

void DoNewDataWork(Database& db)
{
    // Copied under the lock and run outside it, so the work may itself call SetNewDataWork without
    // locking the mutex twice.
    NewDataWork work;
    {
        std::lock_guard lock(NewDataWorkMutex());
        work = InstalledNewDataWork();
    }
    if (work)
        work(db);
}

bool MayChangeStructure(Database& db)
{
    // A handle of another engine gives a null pointer here and is answered with true.
    auto* server = dynamic_cast<postgres::PgDatabase*>(&db);
    return !server || server->MayChangeStructure();
}

}  // namespace qor::db

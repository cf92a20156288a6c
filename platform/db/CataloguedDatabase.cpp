/*
 * Caches table definitions and the names of tables seen to exist, so that opening a table again
 * need not ask the engine. A definition comes from the cache, else from one reading of the whole
 * catalogue, else from a reading of that table alone. Opening adds a check that the table is
 * physically there, and makes it when its auto-create property allows. Both caches use lower-case
 * names and are dropped together when the structure changes.
 */
#include "platform/db/CataloguedDatabase.h"

#include "platform/db/EADSDatabaseError.h"
#include "platform/db/SqlDialect.h"

#include <QFileInfo>

namespace qor::db {

QStringList CataloguedDatabase::TableNames()
{
    return Catalogue().TableNames();
}

// A table that the whole catalogue, read at the structure known now, showed with its rows is there
// without asking again.
bool CataloguedDatabase::TableExists(const QString& table)
{
    const QString bare = BareTableName(table);
    if (IsMetaTable(bare))
        return false;
    if (!catalogueAskedWhole_)
        ReadWholeCatalogue();
    return (catalogueKnownWhole_ && openedTables_.contains(bare.toLower())) || PhysicalTableExists(bare);
}

std::shared_ptr<const TableDef> CataloguedDatabase::TableDefinition(const QString& table)
{
    // This comes before the lookup because it may empty the cache; looking first could return a
    // definition of the old structure.
    NoteStructureChangedElsewhere();
    const QString key = BareTableName(table).toLower();
    if (auto found = definitions_.constFind(key); found != definitions_.constEnd())
        return *found;
    if (!catalogueAskedWhole_ && ReadWholeCatalogue()) {
        if (auto found = definitions_.constFind(key); found != definitions_.constEnd())
            return *found;
    }
    // A table the whole catalogue did not have may have been added since.
    std::shared_ptr<const TableDef> def = Catalogue().Load(BareTableName(table));
    // Only a table that was found is remembered, so a missing name is asked for again next time.
    if (def)
        definitions_.insert(key, def);
    return def;
}

// A far engine's tables are opened one after another as a session starts its work: one exchange
// brings them all, and which of them have their rows, rather than several for each.
bool CataloguedDatabase::ReadWholeCatalogue()
{
    std::optional<DictionaryCatalogue::WholeCatalogue> whole = Catalogue().LoadWhole();
    // Set even when the engine has no whole reading to give, so that the question is not repeated
    // for other tables until ForgetDefinitions.
    catalogueAskedWhole_ = true;
    if (!whole)
        return false;
    KeepWholeCatalogue(*whole);
    return true;
}

void CataloguedDatabase::KeepWholeCatalogue(const DictionaryCatalogue::WholeCatalogue& whole)
{
    catalogueAskedWhole_ = true;
    catalogueKnownWhole_ = true;
    for (const std::shared_ptr<TableDef>& def : whole.tables)
        definitions_.insert(def->name.toLower(), def);
    // These names go in as they come, so the catalogue must deliver them in lower case, as the
    // lookups expect.
    for (const QString& stored : std::as_const(whole.stored))
        openedTables_.insert(stored);
}

std::shared_ptr<const TableDef> CataloguedDatabase::TableToOpen(const QString& table)
{
    std::shared_ptr<const TableDef> def = TableDefinition(table);
    if (!def)
        return nullptr;
    // The set is consulted only after TableDefinition, which may have emptied it.
    const QString key = def->name.toLower();
    if (openedTables_.contains(key))
        return def;
    if (!TableExists(def->name) && !CreateMissingTable(def->name))
        return nullptr;
    // Added after the creation, since structure work forgets what was known and would drop an
    // earlier entry.
    openedTables_.insert(key);
    return def;
}

void CataloguedDatabase::CreateTable(const TableDef& def)
{
    const QString name = BareTableName(def.name);
    if (name.isEmpty() || IsMetaTable(name))
        throw EADSDatabaseError(QStringLiteral("Bad table name \"%1\".").arg(def.name), EADSDatabaseError::StructureError);
    if (TableDefinition(name) || PhysicalTableExists(name))
        throw EADSDatabaseError(QStringLiteral("The table %1 exists already.").arg(name), EADSDatabaseError::StructureError);
    TableDef stored = def;
    stored.name = name;
    // The three steps share one piece of structure work, so the table, its definition and its
    // auto-create mark come or go together. The mark lets CreateMissingTable make the table again
    // later.
    MakeTable([&] {
        CreatePhysical(stored);
        Catalogue().Save(stored);
        Catalogue().SetProperty(name, QString::number(TablePropertyAutoCreate), QStringLiteral("1"));
    });
}

bool CataloguedDatabase::CreateMissingTable(const QString& table)
{
    if (PhysicalTableExists(table))
        return true;
    auto def = TableDefinition(table);
    if (!def || TableProperty(table, TablePropertyAutoCreate) == 0)
        return false;
    MakeTable([&] { CreatePhysical(*def); });
    return true;
}

void CataloguedDatabase::ForgetDefinitions()
{
    definitions_.clear();
    openedTables_.clear();
    catalogueAskedWhole_ = false;
    catalogueKnownWhole_ = false;
}

std::shared_ptr<const TableDef> CataloguedDatabase::OpenedDefinition(const QString& table) const
{
    const auto found = definitions_.constFind(BareTableName(table).toLower());
    if (found != definitions_.constEnd() && openedTables_.contains((*found)->name.toLower()))
        return *found;
    return nullptr;
}

std::shared_ptr<const TableDef> CataloguedDatabase::KnownDefinition(const QString& table) const
{
    return definitions_.value(BareTableName(table).toLower());
}

int CataloguedDatabase::RunProcedure(const QString& sql)
{
    // The parse result is used directly, so callers must pass text already recognised as a
    // procedure call.
    const ProcedureCall call = *ParseProcedureCall(sql);
    const QString name = call.name.toLower();
    // The table argument is a table file name, possibly with its folder.
    const QString table = call.args.isEmpty() ? QString()
                                              : QFileInfo(QString(call.args[0]).replace(u'\\', u'/')).completeBaseName();
    // An argument of data\Orders.adt has become Orders by now. Packing takes exactly one argument;
    // reindexing accepts more and uses only the first.
    if (name == QLatin1String("sp_packtable") && call.args.size() == 1) {
        PackTable(table);
        return 0;
    }
    if (name == QLatin1String("sp_reindex") && !call.args.isEmpty()) {
        ReindexTable(table);
        return 0;
    }
    throw EADSDatabaseError(QStringLiteral("Unknown procedure or wrong arguments: %1").arg(call.name),
                            EADSDatabaseError::SqlSyntax, sql);
}

}  // namespace qor::db

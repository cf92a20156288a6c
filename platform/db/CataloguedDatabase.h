#pragma once
// What every engine does alike around the dictionary's catalogue: a definition is read once until
// the structure changes (where the engine reads the whole catalogue at once, the first definition
// asked for brings every other), a table is seen to exist once before its first opening, and a
// table the dictionary defines is made when it is missing.
#include "platform/db/Database.h"
#include "platform/db/DictionaryCatalogue.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace qor::db {

class CataloguedDatabase : public Database {
public:
    QStringList TableNames() override;
    bool TableExists(const QString& table) override;
    std::shared_ptr<const TableDef> TableDefinition(const QString& table) override;
    std::shared_ptr<const TableDef> TableToOpen(const QString& table) override;
    void CreateTable(const TableDef& def) override;
    bool CreateMissingTable(const QString& table) override;

protected:
    virtual DictionaryCatalogue& Catalogue() = 0;
    virtual bool IsMetaTable(const QString& name) const = 0;
    virtual bool PhysicalTableExists(const QString& table) = 0;
    // Makes the table and its indexes (inside ChangeStructure).
    virtual void CreatePhysical(const TableDef& def) = 0;
    // Runs structure work in one transaction; what it made stale is forgotten after.
    virtual void ChangeStructure(const std::function<void()>& work) = 0;
    // The same for the making of a table that is not there yet: it holds nothing another session
    // reads or writes, so no one can come to wait behind it.
    virtual void MakeTable(const std::function<void()>& work) { ChangeStructure(work); }
    // Before a definition is looked up: a structure changed elsewhere is forgotten here.
    virtual void NoteStructureChangedElsewhere() {}

    // The structure changed: every definition and opening known so far goes.
    void ForgetDefinitions();
    // The definition of a table already seen to exist at the current structure, else nullptr.
    std::shared_ptr<const TableDef> OpenedDefinition(const QString& table) const;
    // The definition already read, without asking the engine (nullptr when it was not read).
    std::shared_ptr<const TableDef> KnownDefinition(const QString& table) const;
    // The whole catalogue as the engine read it in an exchange of its own choosing (see LoadWhole).
    void KeepWholeCatalogue(const DictionaryCatalogue::WholeCatalogue& whole);
    // "Execute Procedure sp_PackTable('t')" and "sp_Reindex('t', n)".
    int RunProcedure(const QString& sql);

private:
    bool ReadWholeCatalogue();

    QHash<QString, std::shared_ptr<const TableDef>> definitions_;  // by lower-case name
    QSet<QString> openedTables_;  // lower-case names of tables seen to exist
    bool catalogueAskedWhole_ = false;  // since the structure was last known to change
    bool catalogueKnownWhole_ = false;  // and read whole (with which tables have their rows)
};

}  // namespace qor::db

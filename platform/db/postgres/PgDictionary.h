#pragma once
// The dictionary's meta tables in a server's database: the same tables and content as a data
// folder's, with names that compare without case.
#include "platform/db/DictionaryCatalogue.h"
#include "platform/db/postgres/PgConnection.h"

namespace qor::db::postgres {

class PgDictionary : public ConnectionCatalogue<PgConnection> {
public:
    using ConnectionCatalogue::ConnectionCatalogue;

    static bool IsMetaTable(const QString& name);
    // A table's definition, or every table's, in one exchange.
    std::shared_ptr<TableDef> Load(const QString& table) override;
    std::optional<WholeCatalogue> LoadWhole() override;
    void CreateMetaTables() override;
    bool HasMetaTables() override;
    // The same asked in an exchange of the caller's: the question, and what its names tell.
    static QByteArray MetaTablesSql();
    bool TakeMetaTables(const QStringList& found);
    // Every table's definition (LoadWhole) asked in an exchange of the caller's: the question, and
    // its answer's one value read.
    static const QByteArray& DefinitionsSql();
    static WholeCatalogue Definitions(const QByteArray& answer);
    // The write marks (see PgConnection's marks) in their present form, which catalogues made
    // before it lack: whether HasMetaTables found it, and making it over any older form (the
    // administrator's role only).
    bool HasWriteMarks() const { return hasWriteMarks_; }
    void CreateWriteMarks();
    // The stamp of the structure (qor_dd_structure), which only the administrator's structure
    // changes move; catalogues made before it lack it until the administrator opens them.
    bool HasStructureStamp() const { return hasStructureStamp_; }
    // The record of which tables each transaction wrote (qor_dd_changes, see ChangeLogScript) with
    // the floor its prunes keep (qor_dd_news_sweep), which catalogues made before them lack until
    // the administrator opens them.
    bool HasChangeLog() const { return hasChangeLog_; }

protected:
    QByteArray StoredColumnsSql() const override;
    QString StoredTableName(const QString& table) const override;
    QByteArray ReplaceTableSql() const override;
    QByteArray ReplacePropertySql() const override;

private:
    WholeCatalogue Read(const QString* table);

    bool hasWriteMarks_ = false;
    bool hasStructureStamp_ = false;
    bool hasChangeLog_ = false;
};

}  // namespace qor::db::postgres

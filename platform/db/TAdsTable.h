#pragma once
// A table of the database as a live cursor in index order. Opening reads one window of rows,
// whatever the table's size; after a post the cursor stands on the posted row at its place in
// the order, and Next goes on from there.
#include "platform/db/TAdsDataSet.h"

enum TAdsTableTypes : int { ttAdsADT, ttAdsCDX, ttAdsNTX, ttAdsVFP };

class TAdsTable : public TAdsDataSet {
    Q_OBJECT
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(bool Exclusive READ Exclusive WRITE SetExclusive)
public:
    explicit TAdsTable(QObject* owner = nullptr);
    ~TAdsTable() override;

    // The table's name, with or without ".adt", in any letter case. A name that carries a
    // folder ("Data/Person.adt") names the table of that folder's database, whatever the
    // connection; a relative folder ("./Relation") is taken in the program folder.
    QString TableName() const { return tableName_; }
    void SetTableName(const QString& name);
    TAdsTableTypes TableType() const { return tableType_; }
    void SetTableType(TAdsTableTypes type) { tableType_ = type; }
    // Opened for this cursor alone; the open fails while another cursor has the table open,
    // and others fail while this one has it.
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool exclusive);

    bool Exists() const;
    // Deletes every row of the table.
    void EmptyTable();
    // Moves to the record another cursor on the same table stands on.
    bool GotoCurrent(TAdsTable* other);

    // Structure: the table must be closed (or open exclusively for the index operations).
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options);
    void DeleteIndex(const QString& name);
    void Restructure(const QString& addFields, const QString& deleteFields, const QString& changeFields);
    void ReadIndexDefs() override;

protected:
    SourceTable PrepareSource() override;
    void ReleaseSource() override;
    QString LockName() const override;
    int64_t InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) override;
    void InternalDelete(const qor::db::Row& record) override;
    bool WriteKeepsPlace(const std::vector<bool>& changed) const override { return ChangesKeepKeyAndConditions(changed); }
    std::shared_ptr<qor::db::Database> NamedDatabase() const override;
    // The definition PrepareSource has just read: reading it again asked the file once more.
    void IndexDefsAtOpen() override { LoadIndexDefs(*Table().def); }

private:
    // The name without the folder it may carry, as the database knows it.
    QString StoredName() const;
    QString NamedFolder() const;

    QString tableName_;
    mutable std::shared_ptr<qor::db::Database> folderDb_;  // opened on first use
    TAdsTableTypes tableType_ = ttAdsADT;
    bool exclusive_ = false;
    std::unique_ptr<qor::db::TableUse> use_;
    QStringList postColumns_;        // the columns InternalPost writes, and their slots
    std::vector<int> postSlots_;
};

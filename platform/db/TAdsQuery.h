#pragma once
// An SQL query in the server's dialect. The engine copies its result, in one statement, into a
// temporary table of this process's connection: the rows never pass through our values, and
// opening takes no write lock on the database file. The result can be ordered by indexes added
// to it, filtered, linked to a master and searched like a table. A result that comes from one table is live: its rows can be
// edited, inserted and deleted, and the changes go to that table.
#include "platform/db/TAdsDataSet.h"
#include "platform/rtl/TStringList.h"

class TAdsQuery : public TAdsDataSet {
    Q_OBJECT
public:
    explicit TAdsQuery(QObject* owner = nullptr);
    ~TAdsQuery() override;

    // The statement's lines; change them while the query is closed.
    TStringList& SQL() { return sql_; }
    const TStringList& SQL() const { return sql_; }
    // Runs a statement that returns no rows; RowsAffected tells how many it changed.
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    // Whether the open result can be changed (it comes from one table).
    bool Live() const { return baseDef_ != nullptr; }
    // The table the result comes from: the one table of a live result, else the first table
    // the statement names; empty while closed.
    QString TableName() const;

    // An index on the result (also on an open one), usable through IndexName.
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = 0);
    void ReadIndexDefs() override {}
    // Runs the statement again and stays on the same row when it is still there.
    void Refresh() override;

protected:
    SourceTable PrepareSource() override;
    int OwnOpeningWindow() const override;
    void ReleaseSource() override;
    QString LockName() const override;
    int64_t LockRowId(int64_t rowId) const override { return BaseRowId(rowId); }
    bool ReadOnlyData() const override { return ReadOnly() || !Live(); }
    bool RowsOthersCanChange() const override { return Live(); }
    int64_t InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) override;
    void InternalDelete(const qor::db::Row& record) override;

private:
    struct Result;
    Result PlanStatement(const QString& text);
    std::shared_ptr<qor::db::TableDef> ResultDefinition(const Result& result, std::vector<int>& untyped,
                                                        QStringList& baseColumns);
    void FillResultTable(const Result& result);
    void DropResultTable(const QString& table);
    int64_t BaseRowId(int64_t resultRowId) const;
    void CopyBaseRow(int64_t baseRowId, int64_t resultRowId);

    TStringList sql_;
    int rowsAffected_ = 0;
    QString resultTable_;           // quoted name of the temporary table
    std::shared_ptr<const qor::db::TableDef> resultDef_;
    std::shared_ptr<const qor::db::TableDef> baseDef_;  // the one table of a live result
    QStringList baseColumns_;       // per result column: the base table's quoted column, or empty
    int wholeOpening_ = 0;          // the rows an opening reads: the whole result when it is small; 0 for the default
};

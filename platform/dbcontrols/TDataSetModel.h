#pragma once
// A table model over a data set, for grids of records: one column per visible field, titled
// with its display label and sized from its display width, one row per record that the
// data set's filter and range let through. Rows are read in pages as the view scrolls, or as
// far as the data set's current record, so a large table is not read whole. A record being edited or inserted shows its live values
// (an inserted one as an extra row at the end), and a cell edit writes the field.
#include "platform/db/DataSetTypes.h"
#include "platform/dbcontrols/GridColumn.h"
#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
class TField;

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);
    ~TDataSetModel() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;

    // The columns to show, in this order; fields the data set lacks are left out. Empty (the
    // default): every visible field.
    const std::vector<TGridColumn>& Columns() const { return columnList_; }
    void SetColumns(std::vector<TGridColumn> columns);

    // The field shown in a column; nullptr outside the columns.
    TField* ColumnField(int column) const;
    // The column of a visible field (by name, any letter case); -1 when not shown.
    int ColumnOf(const QString& fieldName) const;
    // Display width of a column in characters.
    int ColumnWidthChars(int column) const;
    // The row of the data set's current record; -1 when it has none.
    int CurrentRow() const;
    // Moves the data set to the record of a row; false when the row is gone.
    bool GotoRow(int row);
    // Reads the records again from the first.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The data set moved to another record (the row is -1 when it has none).
    void CurrentRowChanged(int row);

public:
    // Rows read per page.
    static constexpr int kPageRows = 200;

private:
    class Link;
    struct Record {
        TBookmark mark;
        QStringList texts;
    };

    void ReadColumns();
    std::vector<Record> ReadPage(bool fromFirst);
    QStringList RecordTexts() const;
    bool LiveRow(int row) const;
    bool Inserting() const;
    void RecordChanged();
    // Tells the grid the current record's row, reading the pages up to it first.
    void FollowCurrent();
    void ReadThroughCurrent();

    std::unique_ptr<Link> link_;
    std::vector<TField*> columns_;
    std::vector<TGridColumn> columnList_;
    // The entry of the column list behind each column (when there is a list).
    std::vector<const TGridColumn*> columnEntries_;
    std::vector<Record> records_;
    bool atEnd_ = true;
    bool reading_ = false;
};

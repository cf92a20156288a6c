#pragma once
// The data grid: the records of a data source in a table view, columns from the fields'
// display properties. Choosing a row moves the data set to its record; the grid follows the
// data set when something else moves it. Cells of a modifiable data set can be edited.
#include "platform/dbcontrols/GridColumn.h"
#include <QTableView>
#include <vector>

class TDataSetModel;
class TDataSource;

Q_MOC_INCLUDE("platform/db/TDataSource.h")
class TwwDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource STORED false)
public:
    // A widget owner is also the visual parent; any other owner is recorded as the owner.
    explicit TwwDBGrid(QObject* owner = nullptr);

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDataSetModel* Model() const { return model_; }
    // The columns shown, with their widths and titles; empty: every visible field.
    void SetColumns(std::vector<TGridColumn> columns);
    // Columns narrower than their fields ask for, so that all of them show without scrolling
    // sideways (a small grid beside a form's buttons): the room goes first to what the columns
    // hold. Off by default.
    bool FitColumnsToWidth() const { return fitColumns_; }
    void SetFitColumnsToWidth(bool fit);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColumnWidths();
    // Widths from least (the titles) through held (the texts) to asked (the fields), each step
    // taken whole while the room lasts and the last one shared out in proportion.
    static std::vector<int> SharedWidths(const std::vector<int>& least, const std::vector<int>& held,
                                         const std::vector<int>& asked, int room);
    void FollowDataSet(int row);
    void RowChosen(const QModelIndex& current);

    TDataSetModel* model_ = nullptr;
    bool following_ = false;
    bool fitColumns_ = false;
};

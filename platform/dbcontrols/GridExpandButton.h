#pragma once
// The expand button of a grid: a small plus box in one column, on every row. A click on it
// makes its row current and opens, under the cell, a small read-only grid of a detail data
// source (which follows the grid's data set, so it lists that row's details).
#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

class QFrame;
#include "platform/db/TDataSource.h"
#include "platform/dbcontrols/GridColumn.h"
class TwwDBGrid;

namespace qor {

class GridExpandButton : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Placed in the grid's column of the field; owned by the grid.
    GridExpandButton(TwwDBGrid* grid, const QString& fieldName);
    ~GridExpandButton() override;

    TDataSource* DetailSource() const { return detailSource_; }
    void SetDetailSource(TDataSource* source) { detailSource_ = source; }
    // The columns of the detail grid; empty: every visible field.
    void SetDetailColumns(std::vector<TGridColumn> columns) { detailColumns_ = std::move(columns); }
    int Column() const { return column_; }
    // Shown when the mouse rests on a box.
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    // The box within a cell.
    static QRect ButtonRect(const QRect& cell);

    // What a click on the row's box does.
    void Expand(int row);
    // The grid of details while it is open; null otherwise.
    TwwDBGrid* DetailGrid() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    TwwDBGrid* grid_ = nullptr;
    int column_ = -1;
    QPointer<TDataSource> detailSource_;
    std::vector<TGridColumn> detailColumns_;
    QString hint_;
    QPointer<QFrame> popup_;
    QPointer<TwwDBGrid> detailGrid_;
};

}  // namespace qor

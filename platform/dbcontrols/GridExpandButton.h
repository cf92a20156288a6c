#pragma once
// The expand button of a grid: a small plus box in one column, on every row. A click on it
// makes its row current and opens, under the cell, a small read-only grid of a detail data
// source (which follows the grid's data set, so it lists that row's details).
#include <QPointer>
#include <QStyledItemDelegate>

class QFrame;
#include "platform/db/TDataSource.h"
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
    int Column() const { return column_; }
    // The box within a cell.
    static QRect ButtonRect(const QRect& cell);

    // What a click on the row's box does.
    void Expand(int row);
    // The grid of details while it is open; null otherwise.
    TwwDBGrid* DetailGrid() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    TwwDBGrid* grid_ = nullptr;
    int column_ = -1;
    QPointer<TDataSource> detailSource_;
    QPointer<QFrame> popup_;
    QPointer<TwwDBGrid> detailGrid_;
};

}  // namespace qor

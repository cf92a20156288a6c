#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <algorithm>
#include <vector>

TwwDBGrid::TwwDBGrid(QObject* owner) : QTableView(qobject_cast<QWidget*>(owner)), model_(new TDataSetModel(this)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(model_, &QAbstractItemModel::modelReset, this, &TwwDBGrid::ApplyColumnWidths);
    connect(model_, &TDataSetModel::CurrentRowChanged, this, &TwwDBGrid::FollowDataSet);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { RowChosen(current); });
}

TDataSource* TwwDBGrid::DataSource() const { return model_->DataSource(); }

void TwwDBGrid::SetDataSource(TDataSource* source) { model_->SetDataSource(source); }

void TwwDBGrid::SetColumns(std::vector<TGridColumn> columns) { model_->SetColumns(std::move(columns)); }

// A column is as wide as its field asks and never narrower than its title; fitting to the
// width narrows only what a column has beyond its title.
void TwwDBGrid::ApplyColumnWidths() {
    const int charWidth = fontMetrics().averageCharWidth();
    std::vector<int> widths;
    std::vector<int> least;
    int total = 0;
    int totalLeast = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const bool hidden = isColumnHidden(column);
        least.push_back(hidden ? 0 : std::max(4 * charWidth, horizontalHeader()->sectionSizeHint(column)));
        widths.push_back(hidden ? 0 : std::max(least.back(), std::max(4, model_->ColumnWidthChars(column)) * charWidth + 8));
        total += widths.back();
        totalLeast += least.back();
    }
    // The room inside the frame beside the row header, less a vertical scroll bar that may come.
    const int room = width() - 2 * frameWidth() - verticalHeader()->width() -
                     verticalScrollBar()->sizeHint().width();
    const double scale = fitColumns_ && total > room && total > totalLeast
                             ? std::max(0.0, double(room - totalLeast) / (total - totalLeast))
                             : 1.0;
    for (size_t column = 0; column < widths.size(); ++column)
        if (widths[column] > 0)
            setColumnWidth(int(column), least[column] + int((widths[column] - least[column]) * scale));
}

void TwwDBGrid::SetFitColumnsToWidth(bool fit) {
    fitColumns_ = fit;
    ApplyColumnWidths();
}

void TwwDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    if (fitColumns_) ApplyColumnWidths();
}

void TwwDBGrid::FollowDataSet(int row) {
    following_ = true;
    if (row < 0) selectionModel()->clearCurrentIndex();
    else selectionModel()->setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    following_ = false;
}

void TwwDBGrid::RowChosen(const QModelIndex& current) {
    if (following_ || !current.isValid()) return;
    model_->GotoRow(current.row());
}

namespace {
void RegisterTwwDBGrid() { qor::RegisterClasses<TwwDBGrid>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBGrid);

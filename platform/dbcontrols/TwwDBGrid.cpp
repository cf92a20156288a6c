#include "platform/dbcontrols/TwwDBGrid.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <algorithm>
#include <numeric>
#include <vector>

TwwDBGrid::TwwDBGrid(QObject* owner) : QTableView(qobject_cast<QWidget*>(owner)), model_(new TDataSetModel(this)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Titles stand at the left of their columns: a wide column that the grid's edge cuts still
    // shows its title whole ("Address1", not "Addres" from a title centred out of sight).
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(model_, &QAbstractItemModel::modelReset, this, &TwwDBGrid::ApplyColumnWidths);
    // Rows read later may hold longer texts, which fitted columns make room for.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (fitColumns_) ApplyColumnWidths();
    });
    connect(model_, &TDataSetModel::CurrentRowChanged, this, &TwwDBGrid::FollowDataSet);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { RowChosen(current); });
}

TDataSource* TwwDBGrid::DataSource() const { return model_->DataSource(); }

void TwwDBGrid::SetDataSource(TDataSource* source) { model_->SetDataSource(source); }

void TwwDBGrid::SetColumns(std::vector<TGridColumn> columns) { model_->SetColumns(std::move(columns)); }

// A column is as wide as its field asks and never narrower than its title. Fitting to the width
// shares the room by what the columns hold: each keeps its title and, as far as the room goes,
// the texts of the rows read so far, before any gets more of what its field asks.
void TwwDBGrid::ApplyColumnWidths() {
    const int charWidth = fontMetrics().averageCharWidth();
    std::vector<int> least, held, asked;
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (isColumnHidden(column)) {
            least.push_back(0), held.push_back(0), asked.push_back(0);
            continue;
        }
        least.push_back(std::max(4 * charWidth, horizontalHeader()->sectionSizeHint(column)));
        held.push_back(std::max(least.back(), fitColumns_ ? sizeHintForColumn(column) : 0));
        asked.push_back(std::max(held.back(), std::max(4, model_->ColumnWidthChars(column)) * charWidth + 8));
    }
    // The room inside the frame beside the row header, less a vertical scroll bar that may come.
    const int room = width() - 2 * frameWidth() - verticalHeader()->width() -
                     verticalScrollBar()->sizeHint().width();
    const std::vector<int> widths = fitColumns_ ? SharedWidths(least, held, asked, room) : asked;
    for (size_t column = 0; column < widths.size(); ++column)
        if (widths[column] > 0)
            setColumnWidth(int(column), widths[column]);
}

std::vector<int> TwwDBGrid::SharedWidths(const std::vector<int>& least, const std::vector<int>& held,
                                         const std::vector<int>& asked, int room) {
    const auto total = [](const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); };
    // From the lower widths towards the upper ones, by the share of the room left between them.
    const auto between = [&](const std::vector<int>& lower, const std::vector<int>& upper) {
        const int extra = total(upper) - total(lower);
        const double share = extra > 0 ? std::clamp(double(room - total(lower)) / extra, 0.0, 1.0) : 1.0;
        std::vector<int> widths;
        for (size_t column = 0; column < lower.size(); ++column)
            widths.push_back(lower[column] + int((upper[column] - lower[column]) * share));
        return widths;
    };
    if (total(asked) <= room) return asked;
    if (total(held) <= room) return between(held, asked);
    return between(least, held);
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

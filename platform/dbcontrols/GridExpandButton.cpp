/*
 * Draws a plus box at the left of each cell in one grid column and turns a left click on it into a
 * popup grid of details. Painting, tooltip and mouse handling share ButtonRect, so the drawn box
 * and the active area stay the same. A click runs Expand, which makes the row current, builds the
 * popup on first use and then refills and places it under the cell.
 */
#include "platform/dbcontrols/GridExpandButton.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/dbcontrols/TwwDBGrid.h"
#include <QFrame>
#include <QHelpEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qor {

namespace {
constexpr int kExpandBoxSize = 9;
constexpr int kExpandPopupWidth = 360;
constexpr int kExpandPopupHeight = 140;
}  // namespace

GridExpandButton::GridExpandButton(TwwDBGrid* grid, const QString& fieldName)
    : QStyledItemDelegate(grid), grid_(grid), column_(grid->Model()->ColumnOf(fieldName))
{
    // A field without a column gives -1; the delegate is then installed nowhere and no box is
    // drawn.
    if (column_ >= 0)
        grid->setItemDelegateForColumn(column_, this);
}

// The popup is a child of the grid and may already have gone with it; the QPointer is null by
// then, and deleting null does nothing.
GridExpandButton::~GridExpandButton() { delete popup_; }

QRect GridExpandButton::ButtonRect(const QRect& cell)
{
    return QRect(cell.left() + 3, cell.center().y() - kExpandBoxSize / 2, kExpandBoxSize, kExpandBoxSize);
}

TwwDBGrid* GridExpandButton::DetailGrid() const { return popup_ && popup_->isVisible() ? detailGrid_.data() : nullptr; }

void GridExpandButton::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shifted = option;
    // The box covers left + 3 to left + 11 and the cell's own content starts at left + 15, which
    // leaves a gap of three pixels. A larger kExpandBoxSize moves both.
    shifted.rect.setLeft(option.rect.left() + kExpandBoxSize + 6);
    QStyledItemDelegate::paint(painter, shifted, index);
    const QRect box = ButtonRect(option.rect);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawRect(box);
    painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
    painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    painter->restore();
}

bool GridExpandButton::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && !hint_.isEmpty() && ButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), hint_, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool GridExpandButton::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint())) {
            Expand(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void GridExpandButton::Expand(int row)
{
    // Without a column of its own (-1) the popup hangs under column 0, so Expand can still be
    // called from code.
    const QModelIndex cell = grid_->Model()->index(row, std::max(column_, 0));
    // The row becomes current before the details are attached, since the detail source follows the
    // grid's current record.
    grid_->setCurrentIndex(cell);
    if (!popup_) {
        popup_ = new QFrame(grid_, Qt::Popup);
        popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        detailGrid_ = new TwwDBGrid(popup_.data());
        detailGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(detailGrid_);
    }
    // Columns and source are set again at each opening, so changes made through the setters since
    // the last one take effect.
    detailGrid_->SetColumns(detailColumns_);
    detailGrid_->SetDataSource(detailSource_);
    const QRect rect = grid_->visualRect(cell);
    popup_->setGeometry(QRect(grid_->viewport()->mapToGlobal(rect.bottomLeft()), QSize(kExpandPopupWidth, kExpandPopupHeight)));
    popup_->show();
}

}  // namespace qor

#include "platform/dbcontrols/TwwDBLookupCombo.h"
#include "platform/component/ClassRegistry.h"
#include "platform/component/TComponent.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/ControlWriteBack.h"
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/UiServices.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <utility>

TwwDBLookupCombo::TwwDBLookupCombo(QObject* owner)
    : QComboBox(qobject_cast<QWidget*>(owner)), lookupSource_(new TDataSource(this)), model_(new TDataSetModel(this)) {
    if (owner && !owner->isWidgetType()) qor::SetOwner(this, owner);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    model_->SetDataSource(lookupSource_);
    setModel(model_);
    grid_ = new QTableView(this);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    setView(grid_);
    // The list is read again whenever the lookup table changes; what the user typed stays.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keptText_ = currentText(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        ReapplyLookupColumn();
        setCurrentIndex(-1);
        setEditText(keptText_);
    });
    connect(this, &QComboBox::activated, this, [this] { if (closing_) picked_ = true; });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typedSinceEnter_ = true; });
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!showingField_ && link_.Field()) link_.Modified();
    });
    link_.OnDataChange = [this] { ShowFieldValue(); };
    link_.OnFocusControl = [this] { setFocus(); };
    link_.OnUpdateData = [this] { WriteFieldValue(); };
}

// The lookup source and the model are children, destroyed after this object's own parts:
// they must not call back into a combo that is going away.
TwwDBLookupCombo::~TwwDBLookupCombo() {
    disconnect(model_, nullptr, this, nullptr);
    model_->SetDataSource(nullptr);
}

TDataSet* TwwDBLookupCombo::LookupTable() const { return lookupSource_->DataSet(); }

void TwwDBLookupCombo::SetLookupTable(TDataSet* table) { lookupSource_->SetDataSet(table); }

void TwwDBLookupCombo::SetLookupField(const QString& field) {
    lookupField_ = field;
    ReapplyLookupColumn();
}

void TwwDBLookupCombo::SetLookupColumns(std::vector<TGridColumn> columns) {
    model_->SetColumns(std::move(columns));
    ReapplyLookupColumn();
}

void TwwDBLookupCombo::FitListToColumns() {
    if (model_->Columns().empty()) return;
    const int digit = grid_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int padding = 2 * grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + digit;
    int width = 0;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const int title = grid_->horizontalHeader()->sectionSizeHint(column);
        grid_->setColumnWidth(column, std::max(title, model_->ColumnWidthChars(column) * digit + padding));
        width += grid_->columnWidth(column);
    }
    grid_->setMinimumWidth(width + grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth());
}

void TwwDBLookupCombo::ReapplyLookupColumn() {
    const int column = model_->ColumnOf(lookupField_);
    if (column >= 0 && column != modelColumn()) setModelColumn(column);
}

bool TwwDBLookupCombo::GridShowing() const { return closing_ ? gridWasShowing_ : grid_->isVisible(); }

// Case is ignored so that a value differing from an entry only in case is not added again.
void TwwDBLookupCombo::UpdateMatched() {
    const QString typed = currentText();
    TDataSet* table = LookupTable();
    matched_ = true;
    if (typed.isEmpty() || !table || !table->Active() || !table->FindField(lookupField_)) return;
    try {
        matched_ = table->Locate(lookupField_, Variant(typed), loCaseInsensitive);
    } catch (const Exception&) {
        matched_ = true;
    }
}

void TwwDBLookupCombo::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TwwDBLookupCombo::DoExit() {
    const QString typed = Text();
    qor::WriteControlChange(link_, [this, typed] {
        if (Text() != typed) SetText(typed);
    });
    if (OnExit) OnExit(this);
}

void TwwDBLookupCombo::DropDown() {
    FitListToColumns();
    QComboBox::showPopup();
}

void TwwDBLookupCombo::ControlMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TwwDBLookupCombo::ControlMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TwwDBLookupCombo::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    ControlMouseDown(button, shift, x, y);
}

void TwwDBLookupCombo::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    ControlMouseUp(button, shift, x, y);
}

void TwwDBLookupCombo::showPopup() {
    if (inDropDown_) return;
    inDropDown_ = true;
    try {
        DropDown();
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
    inDropDown_ = false;
}

// Qt hides the list before it reports the pick, so the close-up is told once both are done.
void TwwDBLookupCombo::hidePopup() {
    if (closing_) return;
    gridWasShowing_ = grid_->isVisible();
    QComboBox::hidePopup();
    closing_ = true;
    picked_ = false;
    QMetaObject::invokeMethod(this, &TwwDBLookupCombo::FinishCloseUp, Qt::QueuedConnection);
}

// With AutoDropDown the list drops as the user types, and leaving the field closes it with
// what was typed, so that a new value reaches the list. The list itself is not opened while
// typing, as it would take the keys; leaving after typing ends as that close-up would.
void TwwDBLookupCombo::CloseTypedDropDown() {
    if (!autoDropDown_ || !std::exchange(typedSinceEnter_, false) || closing_) return;
    closing_ = true;
    gridWasShowing_ = true;
    try {
        UpdateMatched();
        CloseUp(true);
    } catch (...) {
        closing_ = false;
        throw;
    }
    closing_ = false;
}

void TwwDBLookupCombo::FinishCloseUp() {
    const bool accept = picked_;
    // Runs from the event loop, which no exception may reach.
    try {
        UpdateMatched();
        if (accept) matched_ = true;
        CloseUp(accept);
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
    closing_ = false;
    picked_ = false;
}

void TwwDBLookupCombo::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (!grid_->isVisible()) typedSinceEnter_ = false;
    try {
        DoEnter();
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
}

void TwwDBLookupCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Focus moving into the combo's own list is not leaving it.
    if (grid_->isVisible()) return;
    try {
        CloseTypedDropDown();
        DoExit();
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
}

// The left button still opens the list as any combo's does; the right button is left to the
// handlers.
void TwwDBLookupCombo::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    try {
        MouseDown(event->button(), event->modifiers(), at.x(), at.y());
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
    if (event->button() == Qt::LeftButton) QComboBox::mousePressEvent(event);
    else event->accept();
}

void TwwDBLookupCombo::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    try {
        MouseUp(event->button(), event->modifiers(), at.x(), at.y());
    } catch (const Exception& error) {
        qor::ui().ShowMessage(error.Message);
    }
    QComboBox::mouseReleaseEvent(event);
}

void TwwDBLookupCombo::ShowFieldValue() {
    if (!link_.Field()) return;
    showingField_ = true;
    SetText(link_.Field()->AsString());
    showingField_ = false;
}

void TwwDBLookupCombo::WriteFieldValue() {
    if (link_.Field()) link_.Field()->SetAsString(Text());
}

namespace {
void RegisterTwwDBLookupCombo() { qor::RegisterClasses<TwwDBLookupCombo>(); }
}  // namespace
QOR_REGISTER_UNIT(RegisterTwwDBLookupCombo);

/*
 * Serves grid cells from cached pages of bookmarks and display texts, which it reads by walking
 * the data set's own cursor. Link notifications lead to a full Reload, to FollowCurrent after a
 * move, or to a refresh of the current row. The record being edited or inserted bypasses the cache
 * and is read from its fields. Cell edits go the other way: the row is made current, the data set
 * is put into edit state, and then the field is set.
 */
#include "platform/dbcontrols/TDataSetModel.h"
#include "platform/db/OneStep.h"
#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/dbcontrols/ControlFieldText.h"
#include "platform/rtl/Exception.h"
#include <algorithm>

class TDataSetModel::Link : public TDataLink {
public:
    explicit Link(TDataSetModel& model) : model_(model) {}

protected:
    void ActiveChanged() override { model_.Reload(); }
    void LayoutChanged() override { model_.Reload(); }
    void DataSetChanged() override { model_.Reload(); }
    void DataSetScrolled() override { model_.FollowCurrent(); }
    // A named field refreshes only the current row; a null field names none, so everything is read
    // again.
    void RecordChanged(TField* field) override {
        if (field) model_.RecordChanged();
        else model_.Reload();
    }

private:
    TDataSetModel& model_;
};

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

// Defined here because destroying the unique_ptr needs the complete Link type.
TDataSetModel::~TDataSetModel() = default;

TDataSource* TDataSetModel::DataSource() const { return link_->DataSource(); }

void TDataSetModel::SetDataSource(TDataSource* source) {
    link_->SetDataSource(source);
    Reload();
}

// Gives nullptr for a closed data set too, so the callers' null checks cover both cases.
TDataSet* TDataSetModel::DataSet() const { return link_->Active() ? link_->DataSet() : nullptr; }

TField* TDataSetModel::ColumnField(int column) const {
    if (column < 0 || column >= int(columns_.size())) return nullptr;
    return columns_[column];
}

int TDataSetModel::ColumnOf(const QString& fieldName) const {
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i]->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TDataSetModel::ColumnWidthChars(int column) const {
    const TField* field = ColumnField(column);
    if (!field) return 0;
    // Without a column list columnEntries_ is empty, so the entry is null and the field's own
    // width is used. A listed width of 0 falls back the same way.
    const TGridColumn* entry = column < int(columnEntries_.size()) ? columnEntries_[size_t(column)] : nullptr;
    return entry && entry->width > 0 ? entry->width : field->DisplayWidth();
}

void TDataSetModel::SetColumns(std::vector<TGridColumn> columns) {
    columnList_ = std::move(columns);
    // columnEntries_ still points into the list just replaced until the reload rebuilds it.
    Reload();
}

bool TDataSetModel::Inserting() const {
    const TDataSet* set = DataSet();
    return set && set->State() == dsInsert;
}

// An inserted record takes the row after the cached ones, row 200 when 200 are held. Otherwise the
// row is found by comparing bookmarks, so a record outside the pages read so far also gives -1.
int TDataSetModel::CurrentRow() const {
    TDataSet* set = DataSet();
    if (!set) return -1;
    if (Inserting()) return int(records_.size());
    if (set->IsEmpty()) return -1;
    const TBookmark mark = set->GetBookmark();
    for (int i = 0; i < int(records_.size()); ++i)
        if (records_[i].mark == mark) return i;
    return -1;
}

bool TDataSetModel::GotoRow(int row) {
    TDataSet* set = DataSet();
    if (!set || row < 0 || row >= int(records_.size())) return false;
    // The row being edited or inserted is already current, so its edit state is left alone.
    if (LiveRow(row)) return true;
    try {
        set->CheckBrowseMode();
        set->GotoBookmark(records_[row].mark);
        return true;
    } catch (const Exception&) {
        Reload();
        return false;
    }
}

// A data set being edited is not walked: that would post or drop the user's edit. The rows
// already read stay, and the edited record shows its live values.
void TDataSetModel::Reload() {
    // ReadPage moves the cursor itself; a notification from that walk must not start another read.
    if (reading_) return;
    beginResetModel();
    ReadColumns();
    TDataSet* set = DataSet();
    if (!set) {
        records_.clear();
        atEnd_ = true;
    } else if (set->State() == dsBrowse) {
        records_ = ReadPage(true);
    }
    endResetModel();
    // Follows the end of the reset because it may insert further rows, which cannot be announced
    // inside one.
    FollowCurrent();
}

// Pages are read before the row is looked up, or a record further down would be reported as -1.
void TDataSetModel::FollowCurrent() {
    ReadThroughCurrent();
    emit CurrentRowChanged(CurrentRow());
}

// Reading stops at the page that holds the current record, so only a move far down (the last
// record, a posted edit, a jump) reads further than the view has asked for.
void TDataSetModel::ReadThroughCurrent() {
    TDataSet* set = DataSet();
    if (!set || set->State() != dsBrowse || set->IsEmpty()) return;
    const TBookmark mark = set->GetBookmark();
    const auto holdsCurrent = [&](size_t from) {
        return std::any_of(records_.begin() + std::ptrdiff_t(from), records_.end(),
                           [&](const Record& record) { return record.mark == mark; });
    };
    // Each pass searches only the rows added last. With the current record 450th and 200 rows
    // held, two fetches bring the count to 600, and the last pass looks from index 400.
    size_t searched = 0;
    while (!holdsCurrent(searched) && canFetchMore(QModelIndex())) {
        searched = records_.size();
        fetchMore(QModelIndex());
        // A fetch that adds nothing would otherwise repeat without end.
        if (records_.size() == searched) return;
    }
}

void TDataSetModel::ReadColumns() {
    columns_.clear();
    columnEntries_.clear();
    TDataSet* set = DataSet();
    if (!set) return;
    if (!columnList_.empty()) {
        // Taken by reference, since the address of the list's own entry is kept.
        for (const TGridColumn& entry : columnList_)
            if (TField* field = set->FindField(entry.fieldName)) {
                columns_.push_back(field);
                // Pushed in step with columns_, so one index serves both.
                columnEntries_.push_back(&entry);
            }
        return;
    }
    for (int i = 0; i < set->FieldCount(); ++i)
        if (TField* field = set->Fields()[i]; field->Visible()) columns_.push_back(field);
}

QStringList TDataSetModel::RecordTexts() const {
    QStringList texts;
    for (TField* field : columns_) texts << field->DisplayText();
    return texts;
}

// Walks one page of records with the controls disabled and puts the cursor back on the record
// it stood on, so that nobody following the data set sees the walk.
std::vector<TDataSetModel::Record> TDataSetModel::ReadPage(bool fromFirst) {
    std::vector<Record> page;
    TDataSet* set = DataSet();
    if (!set || set->State() != dsBrowse) return page;
    // One look at the rows: the way back to the record it stood on is taken from what it read.
    const qor::db::OneStep reading;
    reading_ = true;
    set->DisableControls();
    // An empty data set has no record to return to, so no bookmark is taken or restored.
    const bool hadRecord = !set->IsEmpty();
    const TBookmark saved = hadRecord ? set->GetBookmark() : TBookmark();
    try {
        if (fromFirst) set->First();
        else {
            // Continues after the last cached record, so records_ must not be empty; fetchMore
            // checks that.
            set->GotoBookmark(records_.back().mark);
            set->Next();
        }
        int read = 0;
        bool more = !set->IsEmpty() && (fromFirst || !set->Eof());
        while (more && read < kPageRows) {
            page.push_back({set->GetBookmark(), RecordTexts()});
            ++read;
            set->Next();
            more = !set->Eof();
        }
        // The step after the last row of the page decides this: 450 records come as 200, 200 and
        // 50, and only the third page sets it.
        atEnd_ = !more;
        if (hadRecord) set->GotoBookmark(saved);
    } catch (const Exception&) {
        // Rows read before the failure are still returned, and no more are asked for until a
        // reload.
        atEnd_ = true;
    }
    // Done while reading_ is still set, so a Reload triggered by enabling the controls returns at
    // once.
    set->EnableControls();
    reading_ = false;
    return page;
}

// An inserted record is matched by its position after the cached rows, an edited one by the
// current row.
bool TDataSetModel::LiveRow(int row) const {
    TDataSet* set = DataSet();
    if (!set) return false;
    if (set->State() == dsInsert) return row == int(records_.size());
    return set->State() == dsEdit && row == CurrentRow();
}

void TDataSetModel::RecordChanged() {
    const int row = CurrentRow();
    if (row < 0) return;
    // An inserted record has no cache entry, so only its cells are announced as changed.
    if (row < int(records_.size()) && !Inserting()) records_[row].texts = RecordTexts();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return int(records_.size()) + (Inserting() ? 1 : 0);
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    TField* field = ColumnField(index.column());
    if (!field) return QVariant();
    // Only the live row tells the roles apart; other rows give the cached display text for editing
    // as well.
    if (LiveRow(index.row())) return role == Qt::EditRole ? qor::ControlTextOf(*field) : field->DisplayText();
    if (index.row() >= int(records_.size())) return QVariant();
    // value() yields an empty string if the cached row holds fewer texts than there are columns.
    return records_[index.row()].texts.value(index.column());
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    const TField* field = ColumnField(section);
    if (!field) return QVariant();
    const TGridColumn* entry = section < int(columnEntries_.size()) ? columnEntries_[size_t(section)] : nullptr;
    // An entry without a title falls back to the field's label.
    return entry && !entry->title.isEmpty() ? entry->title : field->DisplayLabel();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const TDataSet* set = DataSet();
    const TField* field = ColumnField(index.column());
    if (set && set->CanModify() && field && !field->ReadOnly()) flags |= Qt::ItemIsEditable;
    return flags;
}

// Editing a cell edits the record of its row, as typing into a bound control would.
bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TDataSet* set = DataSet();
    TField* field = ColumnField(index.column());
    if (role != Qt::EditRole || !set || !field) return false;
    try {
        if (!LiveRow(index.row())) {
            // The row must become current first, because the edit state applies to the data set's
            // current record.
            if (!GotoRow(index.row())) return false;
            if (!link_->Edit()) return false;
        }
        qor::SetFieldFromControlText(*field, value.toString());
    } catch (const Exception&) {
        return false;
    }
    // Brings the cached texts and the view up to date; the record is not posted here.
    RecordChanged();
    return true;
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void TDataSetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || atEnd_ || records_.empty()) return;
    // Read before the insertion is announced, since the number of rows must be known by then.
    std::vector<Record> added = ReadPage(false);
    if (added.empty()) return;
    const int first = int(records_.size());
    // The last row is inclusive: 50 rows added to 200 are announced as 200 to 249.
    beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
    records_.insert(records_.end(), added.begin(), added.end());
    endInsertRows();
}

#include "platform/db/TDataSet.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/OneStep.h"
#include "platform/db/TAutoIncField.h"
#include "platform/db/TBCDField.h"
#include "platform/db/TBlobField.h"
#include "platform/db/TBooleanField.h"
#include "platform/db/TCurrencyField.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateField.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TGraphicField.h"
#include "platform/db/TIntegerField.h"
#include "platform/db/TMemoField.h"
#include "platform/db/TSmallintField.h"
#include "platform/db/TStringField.h"
#include "platform/db/TTimeField.h"
#include "platform/db/WorkTurn.h"
#include "platform/rtl/Exception.h"
#include <algorithm>
#include <cstdlib>

using qor::db::Match;
using qor::db::Row;

namespace {

constexpr int FirstWindow = TDataSet::DefaultOpeningWindow;
constexpr int LargestWindow = 1024;

bool Editing(TDataSetState state) { return state == dsEdit || state == dsInsert; }

// Restores a value when the scope ends, also when an event handler throws.
template <typename T>
class Restore {
public:
    Restore(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ~Restore() { target_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& target_;
    T saved_;
};

// The value a default expression stands for: quoted text, True/False, a number, else the text.
Variant DefaultValue(const QString& expression) {
    const QString text = expression.trimmed();
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        return Variant(text.mid(1, text.size() - 2));
    if (text.compare("true", Qt::CaseInsensitive) == 0) return Variant(true);
    if (text.compare("false", Qt::CaseInsensitive) == 0) return Variant(false);
    bool number = false;
    const double value = text.toDouble(&number);
    if (number) return Variant(value);
    return Variant(text);
}

}  // namespace

TDataSet::TDataSet(QObject* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
    // The subclass has closed its cursor; what remains is to let go of fields and sources
    // without events, before the fields (children of this object) are deleted.
    for (TField* field : fields_) {
        field->dataSet_ = nullptr;
        field->slot_ = -1;
    }
    fields_.Clear();
    const QList<TDataSource*> sources = dataSources_;
    for (TDataSource* source : sources) source->DataSetDestroyed();
}

// ---- opening and closing

void TDataSet::SetActive(bool active) {
    if (Active() == active) return;
    if (active) {
        // What the controls following the data set read in reply to its opening belongs to it.
        const qor::db::OneStep opening;
        DoBeforeOpen();
        try {
            InternalOpen();
            BindFields();
            state_ = dsBrowse;
            OpenCursor();
        } catch (...) {
            state_ = dsInactive;
            try { InternalClose(); } catch (...) {}
            DestroyDefaultFields();
            SetEmpty();
            throw;
        }
        DataEvent(deUpdateState);
        DoAfterOpen();
        if (hasRecord_) DoAfterScroll();
    } else {
        DoBeforeClose();
        UnlockRecord();
        state_ = dsInactive;
        modified_ = false;
        CloseCursor();
        InternalClose();
        DestroyDefaultFields();
        DataEvent(deUpdateState);
        DoAfterClose();
    }
}

namespace {

// A text field a form declares holds what its column holds, whatever size it was made with: the
// dictionary is where a column's size is kept, and a value is never cut to a size of the form's.
void TakeColumnSize(TField& field, const TFieldDef& def) {
    if (!qobject_cast<TStringField*>(&field)) return;
    if (def.DataType == ftMemo || def.DataType == ftFmtMemo)
        field.SetSize(0);
    else if (def.DataType == ftString || def.DataType == ftFixedChar || def.DataType == ftWideString)
        field.SetSize(def.Size);
}

}  // namespace

TField* TDataSet::CreateFieldFor(const TFieldDef& def) {
    TField* field = nullptr;
    switch (def.DataType) {
    case ftMemo: case ftFmtMemo: field = new TMemoField(this); break;
    case ftInteger: case ftWord: case ftLargeint: field = new TIntegerField(this); break;
    case ftSmallint: field = new TSmallintField(this); break;
    case ftAutoInc: field = new TAutoIncField(this); break;
    case ftFloat: field = new TFloatField(this); break;
    case ftCurrency: field = new TCurrencyField(this); break;
    case ftBCD: field = new TBCDField(this); break;
    case ftBoolean: field = new TBooleanField(this); break;
    case ftDate: field = new TDateField(this); break;
    case ftTime: field = new TTimeField(this); break;
    case ftDateTime: field = new TDateTimeField(this); break;
    case ftBlob: case ftBytes: case ftVarBytes: field = new TBlobField(this); break;
    case ftGraphic: field = new TGraphicField(this); break;
    default: field = new TStringField(this); break;
    }
    field->SetFieldName(def.Name);
    field->SetSize(def.Size);
    field->SetRequired(def.Required);
    return field;
}

// Data fields take the columns' slots in column order (declared fields are used where the
// program declared them, the others are made); calculated and lookup fields follow.
void TDataSet::BindFields() {
    columnCount_ = fieldDefs_.Count();
    filterColumns_.clear();
    std::vector<TField*> dataFields;
    for (const TFieldDef& def : fieldDefs_) {
        TField* field = fields_.FindField(def.Name);
        if (field && field->FieldKind() != fkData) field = nullptr;
        if (!field) {
            field = CreateFieldFor(def);
            field->createdByDataSet_ = true;
            field->dataSet_ = this;
        } else {
            TakeColumnSize(*field, def);
        }
        field->fieldNo_ = def.FieldNo;
        dataFields.push_back(field);
    }
    std::vector<TField*> others;
    for (TField* field : fields_) {
        if (std::find(dataFields.begin(), dataFields.end(), field) != dataFields.end()) continue;
        if (field->FieldKind() == fkData)
            throw EDatabaseError(Name() + ": Field '" + field->FieldName() + "' not found");
        others.push_back(field);
    }
    fields_.Clear();
    int slot = 0;
    for (TField* field : dataFields) { field->slot_ = slot++; fields_.Add(field); }
    for (TField* field : others) { field->slot_ = slot++; fields_.Add(field); }
    slotCount_ = slot;
    SlotsBound();
}

void TDataSet::CreateFields() {
    for (const TFieldDef& def : fieldDefs_) {
        if (fields_.FindField(def.Name)) continue;
        TField* field = CreateFieldFor(def);
        field->dataSet_ = this;
        fields_.Add(field);
    }
}

void TDataSet::DestroyDefaultFields() {
    std::vector<TField*> made;
    for (TField* field : fields_) {
        field->slot_ = -1;
        if (field->createdByDataSet_) made.push_back(field);
    }
    for (TField* field : made) {
        fields_.Remove(field);
        field->dataSet_ = nullptr;
        delete field;
    }
}

void TDataSet::FieldDestroyed(TField* field) { fields_.Remove(field); }

void TDataSet::OpenCursor(int firstRows) {
    firstPending_ = false;
    // A short first read pays only while nobody walks on from it; once a walk did, the first reads
    // take the opening window at once, until one offers more than its first row and nobody walks on
    // (a detail without rows, or with one, tells nothing of how it is looked at).
    if (steppedOn_) walkedOn_ = true;
    else if (offeredMore_) walkedOn_ = false;
    if (walkedOn_) firstRows = 0;
    steppedOn_ = false;
    windowSize_ = firstRows > 0 ? firstRows : openingWindow_;
    bool end = false;
    std::vector<Row> rows = FetchWindow(nullptr, true, windowSize_, &end);
    offeredMore_ = rows.size() > 1 || (!rows.empty() && !end);
    if (rows.empty()) {
        SetEmpty();
        // What was found empty, and under which conditions, as for a window.
        windowVersion_ = readVersion_;
        windowConditions_ = Source().ConditionsVersion();
    } else {
        SetWindow(std::move(rows), 0, true, end);
        recNo_ = 1;
    }
    firstCheckedStep_ = qor::db::OneStep::Current();
    bof_ = true;
    eof_ = !hasRecord_;
    // The next window doubles this size: a walk on from a short first read reads the opening window.
    if (firstRows > 0) windowSize_ = std::max(firstRows, openingWindow_ / 2);
}

void TDataSet::CloseCursor() {
    firstPending_ = false;
    masterMoveTurn_ = 0;
    firstCheckedStep_ = 0;
    SetEmpty();
    edit_ = Row();
    changed_.clear();
}

void TDataSet::ResetCursor() {
    CheckActive();
    OpenCursor();
}

void TDataSet::CheckActive() const {
    Settle();
    if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset" +
                                        (Name().isEmpty() ? QString() : ": " + Name()));
}

void TDataSet::RaiseState(const QString& what) const {
    throw EDatabaseError(what + (Name().isEmpty() ? QString() : ": " + Name()));
}

void TDataSet::SetState(TDataSetState state) {
    if (state_ == state) return;
    state_ = state;
    DataEvent(deUpdateState);
}

// ---- rows and records

bool TDataSet::Accept(Row& row) {
    if (!RecordFilterActive()) return true;
    Prepare(row);
    Restore<Row*> candidate(special_, &row);
    Restore<TDataSetState> filtering(state_, dsFilter);
    Restore<const qor::db::RowReader*> wholeRecord(candidateReader_, nullptr);
    bool accept = true;
    OnFilterRecord(this, accept);
    return accept;
}

// The version is taken before the rows are read, so that a change meanwhile makes them stale
// rather than current; where the read brought the news of every commit before it, the rows are
// current at the version that news left.
void TDataSet::MarkRead() { readVersion_ = Source().SeenDataVersion(); }
void TDataSet::MarkReadWithNews() { if (Source().ReadsBringNews()) MarkRead(); }

// reachedEnd tells whether no row follows the ones returned.
std::vector<Row> TDataSet::FetchAccepted(const Row* from, bool forward, int limit,
                                         const std::vector<Match>& extra, bool inclusive, bool* reachedEnd) {
    MarkRead();
    if (!RecordFilterActive()) {
        std::vector<Row> rows = Source().Fetch(from, forward, limit, extra, inclusive);
        MarkReadWithNews();
        if (reachedEnd) *reachedEnd = static_cast<int>(rows.size()) < limit;
        return rows;
    }
    std::vector<Row> accepted;
    Row last;
    const Row* cursor = from;
    for (bool first = true;; first = false) {
        std::vector<Row> rows = Source().Fetch(cursor, forward, limit, extra, first && inclusive);
        if (first) MarkReadWithNews();
        const bool more = static_cast<int>(rows.size()) == limit;
        if (!rows.empty()) last = rows.back();
        for (Row& row : rows)
            if (Accept(row)) accepted.push_back(std::move(row));
        if (reachedEnd) *reachedEnd = !more;
        if (!accepted.empty() || !more) return accepted;
        cursor = &last;
    }
}

// A window of a walk, whose rows are read as the walk reaches them (see BorrowCurrent). A
// record filter looks at every row at once.
std::vector<Row> TDataSet::FetchWindow(const Row* from, bool forward, int limit, bool* reachedEnd) {
    if (RecordFilterActive()) return FetchAccepted(from, forward, limit, {}, false, reachedEnd);
    MarkRead();
    std::vector<Row> rows = Source().FetchUnread(from, forward, limit);
    MarkReadWithNews();
    *reachedEnd = static_cast<int>(rows.size()) < limit;
    return rows;
}

void TDataSet::Prepare(Row& row) {
    if (static_cast<int>(row.values.size()) != slotCount_) row.values.resize(slotCount_);
    CalculateFields(row);
}

void TDataSet::CalculateFields(Row& row) {
    if (inCalc_ || slotCount_ == columnCount_) return;
    Restore<bool> busy(inCalc_, true);
    Restore<Row*> target(special_, &row);
    Restore<TDataSetState> calculating(state_, dsCalcFields);
    for (int slot = columnCount_; slot < slotCount_; ++slot) row.values[slot] = Variant();
    for (TField* field : fields_) {
        if (!field->Lookup() || !field->LookupDataSet || !field->LookupDataSet->Active()) continue;
        std::vector<Variant> keys;
        for (const QString& name : field->KeyFields.split(';', Qt::SkipEmptyParts))
            keys.push_back(FieldByName(name.trimmed())->Value());
        const Variant found = field->LookupDataSet->Lookup(field->LookupKeyFields, keys, field->LookupResultField);
        row.values[field->slot_] = found.IsNull() ? Variant() : field->ToStorage(found);
    }
    DoOnCalcFields();
}

// The window's version is set before calculated fields run, which may read rows themselves.
// The row becomes a window of its own, lent to the record as any window's rows are.
void TDataSet::SetCurrent(Row row) {
    std::vector<Row> alone;
    alone.push_back(std::move(row));
    SetWindow(std::move(alone), 0, false, false);
}

// endsBackward/endsForward: no row comes before the window's first or after its last.
void TDataSet::SetWindow(std::vector<Row> window, int position, bool endsBackward, bool endsForward) {
    windowVersion_ = readVersion_;
    windowConditions_ = Source().ConditionsVersion();
    windowEndsBackward_ = endsBackward;
    windowEndsForward_ = endsForward;
    currentBorrowed_ = false;
    Source().Recycle(std::move(window_));
    window_ = std::move(window);
    BorrowCurrent(position);
    Prepare(current_);
    hasRecord_ = true;
}

void TDataSet::BorrowCurrent(int position) {
    ReturnCurrent();
    position_ = position;
    Row& slot = window_[position_];
    Source().Complete(slot);
    borrowedColumns_ = slot.values.size();
    current_ = std::move(slot);
    currentBorrowed_ = true;
}

// The record's own columns go back as they were read; calculated slots are worked out again
// whenever the row becomes current.
void TDataSet::ReturnCurrent() {
    if (!currentBorrowed_) return;
    currentBorrowed_ = false;
    Row& slot = window_[position_];
    slot = std::move(current_);
    slot.values.resize(borrowedColumns_);
}

// The same, keeping the current record: for code that looks at the window slot itself.
void TDataSet::RestoreWindowSlot() {
    if (!currentBorrowed_) return;
    currentBorrowed_ = false;
    Row& slot = window_[position_];
    slot.rowId = current_.rowId;
    const size_t columns = std::min(borrowedColumns_, current_.values.size());
    slot.values.assign(current_.values.begin(), current_.values.begin() + static_cast<std::ptrdiff_t>(columns));
    slot.keys = current_.keys;
}

// Whether the window still shows what the database holds. Moving about may rely on what this
// process has seen; editing asks the database. The versions only grow, so a window that what
// this process has seen already makes stale needs no question.
bool TDataSet::WindowCurrent(bool ask) {
    if (Source().SeenDataVersion() != windowVersion_) return false;
    return !ask || Source().DataVersion() == windowVersion_;
}

void TDataSet::SetEmpty() {
    currentBorrowed_ = false;
    current_ = Row();
    hasRecord_ = false;
    window_.clear();
    position_ = 0;
    recNo_ = 0;
    bof_ = eof_ = true;
    windowEndsBackward_ = windowEndsForward_ = false;
}

const Variant& TDataSet::SlotValue(int slot) const {
    static const Variant null;
    SettleForFields();
    const Row* row = nullptr;
    switch (state_) {
    case dsEdit: case dsInsert: row = &edit_; break;
    case dsFilter: case dsCalcFields: row = special_; break;
    case dsInactive: break;
    default: row = hasRecord_ ? &current_ : nullptr; break;
    }
    if (!row || slot < 0 || slot >= static_cast<int>(row->values.size())) return null;
    if (candidateReader_ && row == special_ && !candidateLoaded_[slot]) {
        if (slot < columnCount_) filterColumns_[slot] = true;
        if (candidateReader_->HasColumn(slot + 1)) {
            special_->values[slot] = candidateReader_->Column(slot + 1);
            candidateLoaded_[slot] = true;
        } else {
            LoadCandidate();
        }
    }
    return row->values[slot];
}

// A column the count's scan did not read: the candidate's row is read whole, once.
void TDataSet::LoadCandidate() const {
    const int64_t rowId = candidateReader_->Column(0).AsInt64();
    const std::optional<Row> whole = const_cast<TDataSet*>(this)->Source().FetchRow(rowId, false);
    for (int slot = 0; slot < columnCount_; ++slot) {
        if (candidateLoaded_[slot]) continue;
        if (whole && slot < static_cast<int>(whole->values.size())) special_->values[slot] = whole->values[slot];
        candidateLoaded_[slot] = true;
    }
}

Variant TDataSet::OldSlotValue(int slot) const {
    Settle();
    if (state_ == dsInsert || !hasRecord_ || slot < 0 || slot >= static_cast<int>(current_.values.size()))
        return Variant();
    return current_.values[slot];
}

void TDataSet::SetFieldStored(TField* field, const Variant& stored) {
    if (!field || field->slot_ < 0) throw EDatabaseError("Field '" + (field ? field->FieldName() : QString()) + "' is not open");
    const bool calculated = field->FieldKind() != fkData;
    if (state_ == dsCalcFields && calculated && special_) {
        special_->values[field->slot_] = stored;
        return;
    }
    if (!Editing(state_)) RaiseState("Dataset not in edit or insert mode");
    if (field->ReadOnly() && !calculated)
        throw EDatabaseError("Field '" + field->FieldName() + "' cannot be modified");
    Variant& slot = edit_.values[field->slot_];
    const Variant previous = slot;
    slot = stored;
    if (field->OnValidate) {
        try { field->OnValidate(field); }
        catch (...) { slot = previous; throw; }
    }
    changed_[field->slot_] = true;
    modified_ = true;
    if (field->OnChange) field->OnChange(field);
    DataEvent(deFieldChange, field);
    if (autoCalcFields_ && !calculated) CalculateFields(edit_);
}

Variant TDataSet::FieldValues(const QString& name) const { return FieldByName(name)->Value(); }

void TDataSet::SetFieldValues(const QString& name, const Variant& value) { FieldByName(name)->SetValue(value); }

// ---- moving

int TDataSet::WiderWindow() {
    const qor::db::RowSource& source = Source();
    return std::min(windowSize_ * source.WindowGrowth(), source.LargestWindow());
}

bool TDataSet::StepForward() {
    steppedOn_ = true;
    if (position_ + 1 < static_cast<int>(window_.size())) {
        BorrowCurrent(position_ + 1);
        Prepare(current_);
        return true;
    }
    if (!hasRecord_) return false;
    if (windowEndsForward_ && WindowCurrentAtEdge()) return false;
    windowSize_ = WiderWindow();
    if (const std::optional<bool> moved = StepOverFirstRowsAgain()) return *moved;
    bool end = false;
    std::vector<Row> rows = FetchWindow(&current_, true, windowSize_, &end);
    if (rows.empty()) return false;
    SetWindow(std::move(rows), 0, false, end);
    return true;
}

// A short window that begins with the first row (a detail's first record, read alone) is read
// again from the start and further: one statement, where going on from a row takes one per key
// term that may still change. Only while what was read stands, and without a record filter,
// which would see its rows twice. Whether a row follows; nothing when this does not apply.
std::optional<bool> TDataSet::StepOverFirstRowsAgain() {
    const int size = static_cast<int>(window_.size());
    if (!windowEndsBackward_ || size >= openingWindow_ || RecordFilterActive() ||
        windowConditions_ != Source().ConditionsVersion() || !WindowCurrent(false))
        return std::nullopt;
    const int next = position_ + 1;
    bool end = false;
    std::vector<Row> rows = FetchAccepted(nullptr, true, next + windowSize_, {}, false, &end);
    bool same = static_cast<int>(rows.size()) >= next && readVersion_ == windowVersion_;
    for (int i = 0; same && i < next; ++i) same = rows[i].rowId == (i == position_ ? current_ : window_[i]).rowId;
    if (!same) {
        Source().Recycle(std::move(rows));
        return std::nullopt;
    }
    if (static_cast<int>(rows.size()) == next) {
        windowEndsForward_ = true;
        Source().Recycle(std::move(rows));
        return false;
    }
    SetWindow(std::move(rows), next, true, end);
    return true;
}

bool TDataSet::StepBackward() {
    if (position_ > 0) {
        BorrowCurrent(position_ - 1);
        Prepare(current_);
        return true;
    }
    if (!hasRecord_) return false;
    if (windowEndsBackward_ && WindowCurrentAtEdge()) return false;
    windowSize_ = WiderWindow();
    bool end = false;
    std::vector<Row> rows = FetchWindow(&current_, false, windowSize_, &end);
    if (rows.empty()) return false;
    std::reverse(rows.begin(), rows.end());
    const int last = static_cast<int>(rows.size()) - 1;
    SetWindow(std::move(rows), last, end, false);
    return true;
}

void TDataSet::First() { FirstReading(0); }

// A window that begins with the first row, read under the same conditions, with nothing
// changed since, already holds what First would read; so does one this call read itself (a
// first read left for when it is looked at), which asks nothing more, one a master's move
// has just read or checked, and one read or checked in the same step (see OneStep.h).
void TDataSet::FirstReading(int rows) {
    const bool readHere = firstPending_;
    const bool readForMaster = masterMoveTurn_ != 0 && masterMoveTurn_ == qor::db::CurrentWorkTurn();
    const uint64_t step = qor::db::OneStep::Current();
    const bool checkedInStep = step != 0 && firstCheckedStep_ == step;
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    // A master's move that found no rows answers too.
    const bool mayHaveFirst = hasRecord_ && windowEndsBackward_;
    const bool mayStayEmpty = readForMaster && !hasRecord_ && state_ == dsBrowse;
    const bool sameRows = (mayHaveFirst || mayStayEmpty) && !RecordFilterActive() &&
                          windowConditions_ == Source().ConditionsVersion() &&
                          (readHere || readForMaster || checkedInStep ? WindowCurrent(false) : WindowCurrentForMove());
    if (sameRows) firstCheckedStep_ = step;
    if (sameRows && mayHaveFirst) {
        BorrowCurrent(0);
        Prepare(current_);
        recNo_ = 1;
        bof_ = true;
        eof_ = false;
    } else if (sameRows) {
        SetEmpty();
    } else {
        OpenCursor(rows);
    }
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::FirstForMasterMove(int rows) {
    FirstReading(rows);
    masterMoveTurn_ = qor::db::CurrentWorkTurn();
}

bool TDataSet::FirstWhenLookedAt() {
    const bool unobserved = dataSources_.isEmpty() && !BeforeScroll && !AfterScroll && !OnCalcFields &&
                            slotCount_ == columnCount_ && !RecordFilterActive() && state_ == dsBrowse;
    if (!unobserved) return false;
    DoBeforeScroll();
    firstPending_ = true;
    DoAfterScroll();
    return true;
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    windowSize_ = FirstWindow;
    bool end = false;
    std::vector<Row> rows = FetchWindow(nullptr, false, windowSize_, &end);
    if (rows.empty()) {
        SetEmpty();
    } else {
        std::reverse(rows.begin(), rows.end());
        const int last = static_cast<int>(rows.size()) - 1;
        SetWindow(std::move(rows), last, end, true);
        recNo_ = 0;
    }
    eof_ = true;
    bof_ = !hasRecord_;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return 0;
    DoBeforeScroll();
    // Any move leaves the edge it moves away from, also when it finds no record.
    if (distance > 0) bof_ = false;
    else eof_ = false;
    int moved = 0;
    if (hasRecord_ && !RecordFilterActive() && std::abs(distance) > LargestWindow) {
        moved = Jump(distance);
        distance = 0;
    }
    while (distance > 0) {
        if (!StepForward()) { eof_ = true; break; }
        bof_ = false;
        ++moved;
        --distance;
        if (recNo_ > 0) ++recNo_;
    }
    while (distance < 0) {
        if (!StepBackward()) { bof_ = true; break; }
        eof_ = false;
        --moved;
        ++distance;
        if (recNo_ > 0) --recNo_;
    }
    if (moved != 0) DataEvent(deDataSetScroll);
    DoAfterScroll();
    return moved;
}

// A long move goes to its row by its number, as setting RecNo does, instead of stepping over
// every row between; a move past either end stops on the first or last row.
int TDataSet::Jump(int distance) {
    const int from = RecNo();
    const int target = from + distance;
    if (target >= 1) {
        MarkRead();
        std::vector<Row> rows = Source().FetchAt(target - 1, 1);
        if (!rows.empty()) {
            SetCurrent(std::move(rows.front()));
            recNo_ = target;
            return distance;
        }
    }
    windowSize_ = FirstWindow;
    bool end = false;
    std::vector<Row> rows = FetchAccepted(nullptr, target < 1, windowSize_, {}, false, &end);
    if (rows.empty()) {
        SetEmpty();
        return 0;
    }
    if (target < 1) {
        SetWindow(std::move(rows), 0, true, end);
        recNo_ = 1;
        bof_ = true;
        return 1 - from;
    }
    std::reverse(rows.begin(), rows.end());
    const int last = static_cast<int>(rows.size()) - 1;
    SetWindow(std::move(rows), last, end, true);
    recNo_ = RecordCount();
    eof_ = true;
    return recNo_ - from;
}

// Position after a write or a refresh: the written row when it is still visible, else the
// row that follows its place in the order, else the one before, else nothing.
void TDataSet::PositionAfterWrite(const std::optional<Row>& written) {
    recNo_ = 0;
    windowSize_ = FirstWindow;
    if (written) {
        MarkRead();
        if (std::optional<Row> visible = Source().FetchRow(written->rowId, true); visible && Accept(*visible)) {
            SetCurrent(*visible);
            bof_ = eof_ = false;
            return;
        }
    }
    const Row anchor = written ? *written : current_;
    if (written || hasRecord_) {
        std::vector<Row> rows = FetchAccepted(&anchor, true, 1);
        if (rows.empty()) rows = FetchAccepted(&anchor, false, 1);
        if (!rows.empty()) {
            SetCurrent(std::move(rows.front()));
            bof_ = eof_ = false;
            return;
        }
    }
    OpenCursor();
}

// The posted row is read once, with whether it still meets the conditions. A row that kept its
// key stays at its place in the window: the rest of the window is as current as it was before
// this post when the database did not change meanwhile.
void TDataSet::PositionAfterPost(int64_t rowId, bool windowWasCurrent) {
    MarkRead();
    bool visible = false;
    std::optional<Row> row = Source().FetchRow(rowId, &visible);
    if (row && visible && Accept(*row)) {
        RestoreWindowSlot();
        const bool inPlace = windowWasCurrent && position_ < static_cast<int>(window_.size()) &&
                             window_[position_].rowId == rowId && window_[position_].keys == row->keys;
        if (inPlace) {
            windowVersion_ = readVersion_;
            window_[position_] = *row;
            current_ = std::move(*row);
            Prepare(current_);
        } else {
            recNo_ = 0;
            windowSize_ = FirstWindow;
            SetCurrent(std::move(*row));
        }
        bof_ = eof_ = false;
        return;
    }
    PositionAfterWrite(row);
}

// The posted values are what the database now holds when each changed value is null or reads
// back in the form the column gave before (a text where a text was, a whole number where one
// was): other forms may be converted by the column on the way in. Only the row itself changed,
// so the rest of the window stays as current as it was.
bool TDataSet::KeepPostedInPlace(int64_t rowId, const Row& posted, const std::vector<bool>& changed) {
    RestoreWindowSlot();
    if (position_ >= static_cast<int>(window_.size()) || window_[position_].rowId != rowId ||
        current_.rowId != rowId || !WriteKeepsPlace(changed))
        return false;
    for (int slot = 0; slot < columnCount_; ++slot) {
        if (!changed[slot]) continue;
        const Variant::Kind now = posted.values[slot].kind();
        const Variant::Kind before = current_.values[slot].kind();
        const bool readsBackAsIs = now == Variant::Null ||
                                   ((now == Variant::Text || now == Variant::Integer) && before == now);
        if (!readsBackAsIs) return false;
    }
    Row row;
    row.rowId = rowId;
    row.values.assign(posted.values.begin(), posted.values.begin() + columnCount_);
    row.keys = current_.keys;
    if (!Accept(row)) return false;
    MarkRead();
    windowVersion_ = readVersion_;
    window_[position_] = row;
    current_ = std::move(row);
    Prepare(current_);
    bof_ = eof_ = false;
    return true;
}

bool TDataSet::GotoRowId(int64_t rowId) {
    if (const int at = WindowPositionInStep(rowId); at >= 0) {
        BorrowCurrent(at);
        Prepare(current_);
        recNo_ = 0;
        bof_ = eof_ = false;
        return true;
    }
    MarkRead();
    std::optional<Row> row = Source().FetchRow(rowId, true);
    if (!row || !Accept(*row)) return false;
    SetCurrent(*row);
    recNo_ = 0;
    bof_ = eof_ = false;
    return true;
}

// A row of a window read or found current from the first row in the running step (see OneStep.h),
// with nothing heard of since that changes it, is taken from the window: a step that walks its
// rows and goes back to where it began asks nothing more. -1 where the row must be read.
int TDataSet::WindowPositionInStep(int64_t rowId) {
    const uint64_t step = qor::db::OneStep::Current();
    if (step == 0 || firstCheckedStep_ != step || !hasRecord_ || RecordFilterActive() ||
        windowConditions_ != Source().ConditionsVersion() || !WindowCurrent(false))
        return -1;
    for (int i = 0; i < static_cast<int>(window_.size()); ++i)
        if ((i == position_ && currentBorrowed_ ? current_ : window_[i]).rowId == rowId) return i;
    return -1;
}

// The rows of a window that holds every row (every one a filter lets through), read or found current from the first row in the
// running step with nothing heard of since that changes them, are counted where they are: the
// count of a step that has just read them all asks nothing more. -1 where the rows must be counted.
int TDataSet::WindowCountInStep() {
    const uint64_t step = qor::db::OneStep::Current();
    if (step == 0 || firstCheckedStep_ != step || state_ != dsBrowse ||
        windowConditions_ != Source().ConditionsVersion() || !WindowCurrent(false))
        return -1;
    if (!hasRecord_) return 0;
    return windowEndsBackward_ && windowEndsForward_ ? static_cast<int>(window_.size()) : -1;
}

bool TDataSet::GotoFirst(const std::vector<Match>& extra) {
    CheckActive();
    CheckBrowseMode();
    std::vector<Row> rows = FetchAccepted(nullptr, true, RecordFilterActive() ? FirstWindow : 1, extra);
    if (rows.empty()) return false;
    DoBeforeScroll();
    SetCurrent(std::move(rows.front()));
    recNo_ = 0;
    bof_ = eof_ = false;
    DataEvent(deDataSetScroll);
    DoAfterScroll();
    return true;
}

bool TDataSet::GotoNearest(const std::vector<Variant>& keyValues) {
    CheckActive();
    CheckBrowseMode();
    Row probe;
    probe.keys = keyValues;
    std::vector<Row> rows = FetchAccepted(&probe, true, 1, {}, true);
    if (rows.empty()) {
        Last();
        return false;
    }
    DoBeforeScroll();
    SetCurrent(std::move(rows.front()));
    recNo_ = 0;
    bof_ = eof_ = false;
    DataEvent(deDataSetScroll);
    DoAfterScroll();
    return true;
}

int TDataSet::RecNo() const {
    Settle();
    if (!Active() || !hasRecord_) return 0;
    if (recNo_ == 0) {
        auto* self = const_cast<TDataSet*>(this);
        recNo_ = RecordFilterActive() ? self->WalkToRecNo(0) : self->Source().CountBefore(current_) + 1;
    }
    return recNo_;
}

// With a record filter the position can only be counted by walking the accepted rows:
// recNo 0 asks for the current row's number, otherwise the walk stops at that number.
int TDataSet::WalkToRecNo(int recNo) {
    int count = 0;
    std::vector<Row> rows = FetchAccepted(nullptr, true, FirstWindow);
    while (!rows.empty()) {
        for (Row& row : rows) {
            ++count;
            if ((recNo == 0 && row.rowId == current_.rowId) || count == recNo) {
                if (recNo > 0) SetCurrent(row);
                return count;
            }
        }
        const Row last = rows.back();
        rows = FetchAccepted(&last, true, LargestWindow);
    }
    return recNo == 0 ? count : 0;
}

void TDataSet::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    if (recNo < 1 || recNo == RecNo()) return;
    DoBeforeScroll();
    bool found = false;
    if (RecordFilterActive()) {
        found = WalkToRecNo(recNo) == recNo;
    } else {
        MarkRead();
        std::vector<Row> rows = Source().FetchAt(recNo - 1, 1);
        if (!rows.empty()) { SetCurrent(std::move(rows.front())); found = true; }
    }
    if (found) {
        recNo_ = recNo;
        bof_ = recNo == 1;
        eof_ = false;
        DataEvent(deDataSetScroll);
    }
    DoAfterScroll();
}

// Counting looks at every row, so the rows are scanned in the table's own order and the
// handler's candidate converts only the fields the handler reads. Calculated fields need whole
// records, which the windows give.
int TDataSet::CountAccepted() {
    if (slotCount_ != columnCount_) return CountAcceptedRecords();
    int count = 0;
    Row candidate;
    candidate.values.resize(slotCount_);
    candidateLoaded_.assign(slotCount_, false);
    Restore<Row*> candidateRow(special_, &candidate);
    Restore<TDataSetState> filtering(state_, dsFilter);
    Restore<const qor::db::RowReader*> reading(candidateReader_, nullptr);
    // The first count reads every column and notes those the filter looks at.
    const std::vector<bool> wanted = filterColumns_;
    if (filterColumns_.empty()) filterColumns_.assign(columnCount_, false);
    Source().ScanColumns(wanted, [&](const qor::db::RowReader& row) {
        candidateReader_ = &row;
        std::fill(candidateLoaded_.begin(), candidateLoaded_.end(), false);
        bool accept = true;
        OnFilterRecord(this, accept);
        if (accept) ++count;
        return true;
    });
    return count;
}

int TDataSet::CountAcceptedRecords() {
    int count = 0;
    std::vector<Row> rows = FetchAccepted(nullptr, true, LargestWindow);
    while (!rows.empty()) {
        count += static_cast<int>(rows.size());
        const Row last = rows.back();
        rows = FetchAccepted(&last, true, LargestWindow);
    }
    return count;
}

// The count is kept until the data, the conditions or the record filter's use change; with a
// record filter every row has to be looked at, so counting again at every call would be slow.
int TDataSet::RecordCount() const {
    if (!Active()) return 0;
    auto* self = const_cast<TDataSet*>(this);
    if (const int counted = self->WindowCountInStep(); counted >= 0) return counted;
    qor::db::RowSource& source = self->Source();
    // Where a count brings the news itself, asking first would only cost one exchange more.
    if (!RecordFilterActive() && source.ReadsBringNews()) {
        count_ = source.Count();
        countKey_ = CountKey{source.SeenDataVersion(), source.ConditionsVersion(), false};
        countKnown_ = true;
        return count_;
    }
    const CountKey key{source.DataVersion(), source.ConditionsVersion(), RecordFilterActive()};
    if (countKnown_ && key == countKey_) return count_;
    count_ = key.recordFilter ? self->CountAccepted() : source.Count();
    countKey_ = key;
    countKnown_ = true;
    return count_;
}

TBookmark TDataSet::GetBookmark() const {
    Settle();
    if (!Active() || !hasRecord_) return TBookmark();
    return TBookmark{current_.rowId, true};
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    CheckBrowseMode();
    if (!bookmark.valid) throw EDatabaseError("Invalid bookmark");
    DoBeforeScroll();
    if (!GotoRowId(bookmark.rowId)) throw EDatabaseError("Record not found");
    DataEvent(deDataSetScroll);
    DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (!Active() || !bookmark.valid) return false;
    return const_cast<TDataSet*>(this)->Source().FetchRow(bookmark.rowId, true).has_value();
}

// ---- changing

void TDataSet::ApplyDefaults(Row& record) {
    for (TField* field : fields_) {
        if (field->FieldKind() != fkData) continue;
        QString expression = field->DefaultExpression();
        if (expression.isEmpty() && field->fieldNo_ > 0)
            expression = fieldDefs_.Items(field->fieldNo_ - 1).DefaultValue;
        if (expression.isEmpty()) continue;
        try {
            record.values[field->slot_] = field->ToStorage(DefaultValue(expression));
            changed_[field->slot_] = true;
        } catch (const Exception&) {
            // A default the field cannot take is left to the database.
        }
    }
}

void TDataSet::InternalInitRecord(Row& record) { ApplyDefaults(record); }

void TDataSet::Insert() {
    CheckActive();
    if (!CanModify()) RaiseState("Cannot modify a read-only dataset");
    CheckBrowseMode();
    DoBeforeInsert();
    DoBeforeScroll();
    edit_ = Row();
    edit_.values.assign(slotCount_, Variant());
    changed_.assign(slotCount_, false);
    InternalInitRecord(edit_);
    SetState(dsInsert);
    CalculateFields(edit_);
    DoOnNewRecord();
    modified_ = false;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Append() { Insert(); }

void TDataSet::Edit() {
    if (Editing(state_)) return;
    CheckActive();
    if (!hasRecord_) {
        Insert();
        return;
    }
    if (!CanModify()) RaiseState("Cannot modify a read-only dataset");
    DoBeforeEdit();
    // The record is read again under the lock, unless nothing in the database changed since it
    // was read; one that another cursor deleted cannot be edited. A lock asked of a server brought
    // the news of every commit before it, so the check costs no exchange of its own.
    std::optional<Row> fresh;
    const bool locked = RunWithErrorEvent(OnEditError, [&] {
        const bool askedServer = LockRecord(current_.rowId);
        if (WindowCurrent(!askedServer)) return;
        fresh = Source().FetchRow(current_.rowId, false);
        if (!fresh) {
            UnlockRecord();
            RaiseState("The record has been deleted by another user");
        }
    });
    if (!locked) return;
    editFoundChange_ = false;
    if (fresh) {
        RestoreWindowSlot();
        // Only the stored columns count (the record may carry calculated ones after them).
        editFoundChange_ = current_.values.size() >= fresh->values.size()
                           && !std::equal(fresh->values.begin(), fresh->values.end(), current_.values.begin());
        current_.values = fresh->values;
        current_.keys = fresh->keys;
        Prepare(current_);
    }
    edit_ = current_;
    changed_.assign(slotCount_, false);
    modified_ = false;
    SetState(dsEdit);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

bool TDataSet::RunWithErrorEvent(const TDataSetErrorEvent& handler, const std::function<void()>& step) {
    for (;;) {
        try {
            step();
            return true;
        } catch (EDatabaseError& error) {
            if (!handler) throw;
            TDataAction action = daFail;
            handler(this, error, action);
            if (action == daRetry) continue;
            if (action == daAbort) return false;
            throw;
        }
    }
}

void TDataSet::Post() {
    CheckActive();
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    if (!Editing(state_)) return;  // a before-post step cancelled the record
    const bool inserting = state_ == dsInsert;
    // Where asking a server costs an exchange, what others committed before the record's lock
    // arrived with its answer: the window was current when no news of theirs came meanwhile. What
    // they commit after it shows at the next question.
    const bool newsWithWrites = Source().RequestsBringNews();
    bool windowWasCurrent = !inserting && hasRecord_ && WindowCurrent(!newsWithWrites);
    const uint64_t othersBefore = Source().SeenOthersVersion();
    int64_t rowId = 0;
    if (!RunWithErrorEvent(OnPostError, [&] { rowId = InternalPost(inserting, edit_, changed_); })) return;
    windowWasCurrent = windowWasCurrent && Source().SeenOthersVersion() == othersBefore;
    // The record is stored: a link to the server lost before it is read back is no failure of the
    // post, which would have the user enter it twice. The second reading goes to a new session.
    const auto place = [&] {
        if (inserting || !windowWasCurrent || !KeepPostedInPlace(rowId, edit_, changed_))
            PositionAfterPost(rowId, windowWasCurrent);
    };
    try {
        UnlockRecord();
        modified_ = false;
        SetState(dsBrowse);
        place();
    } catch (const EADSDatabaseError& error) {
        if (error.ACEErrorCode != EADSDatabaseError::ServerNotAvailable) throw;
        place();
    }
    DataEvent(deDataSetChange);
    DoAfterPost();
}

void TDataSet::Cancel() {
    if (!Editing(state_)) return;
    DoBeforeCancel();
    UnlockRecord();
    modified_ = false;
    SetState(dsBrowse);
    if (hasRecord_) Prepare(current_);
    DataEvent(deDataSetChange);
    DoAfterCancel();
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (!hasRecord_) RaiseState("Cannot perform this operation on an empty dataset");
    if (!CanModify()) RaiseState("Cannot modify a read-only dataset");
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    const Row doomed = current_;
    const bool lockedByEdit = state_ == dsEdit;
    // Deleting takes the record's lock, so that a record another cursor is editing stays.
    const bool deleted = RunWithErrorEvent(OnDeleteError, [&] {
        LockRecord(doomed.rowId);
        try {
            InternalDelete(doomed);
        } catch (...) {
            if (!lockedByEdit) UnlockRecord();
            throw;
        }
    });
    if (!deleted) return;
    UnlockRecord();
    modified_ = false;
    SetState(dsBrowse);
    PositionAfterWrite(std::nullopt);
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    DoBeforeRefresh();
    countKnown_ = false;  // a record filter may judge the rows otherwise now
    if (hasRecord_) {
        std::optional<Row> row = Source().FetchRow(current_.rowId, false);
        PositionAfterWrite(row);
    } else {
        OpenCursor();
    }
    DataEvent(deDataSetChange);
    DoAfterRefresh();
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (!Editing(state_)) return;
    UpdateRecord();
    if (modified_) Post();
    else Cancel();
}

void TDataSet::UpdateRecord() {
    if (!Editing(state_)) RaiseState("Dataset not in edit or insert mode");
    DataEvent(deUpdateRecord);
}

void TDataSet::ClearFields() {
    if (!Editing(state_)) RaiseState("Dataset not in edit or insert mode");
    for (TField* field : fields_)
        if (field->FieldKind() == fkData && !field->IsNull()) field->Clear();
}

void TDataSet::ConditionsChanged() {
    if (!Active()) return;
    First();
}

// ---- filters and finding

// A filter the database refuses is reported and the previous one stays in force.
void TDataSet::SetFilterText(const QString& text) {
    if (filterText_ == text) return;
    const QString previous = filterText_;
    filterText_ = text;
    if (!Active() || !filtered_) return;
    try {
        ConditionsChanged();
    } catch (...) {
        filterText_ = previous;
        ConditionsChanged();
        throw;
    }
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered_ == filtered) return;
    filtered_ = filtered;
    if (!Active()) return;
    try {
        ConditionsChanged();
    } catch (...) {
        filtered_ = !filtered;
        ConditionsChanged();
        throw;
    }
}

std::vector<Match> TDataSet::MatchesFor(const QString& keyFields, const std::vector<Variant>& keyValues,
                                        TLocateOptions options) const {
    // Most finds name one field: its name is taken as it stands, without splitting.
    const QStringList names = keyFields.contains(u';') || keyFields.isEmpty() ? keyFields.split(';', Qt::SkipEmptyParts)
                                                                              : QStringList{keyFields};
    if (names.size() != static_cast<int>(keyValues.size()))
        throw EDatabaseError("Locate: " + QString::number(names.size()) + " fields but " +
                             QString::number(keyValues.size()) + " values");
    std::vector<Match> matches;
    for (int i = 0; i < names.size(); ++i) {
        TField* field = FieldByName(names[i].trimmed());
        if (field->FieldKind() != fkData) throw EDatabaseError("Field '" + field->FieldName() + "' is not a data field");
        const bool text = field->DataType() == ftString || field->DataType() == ftMemo;
        Match match;
        match.index = field->slot_;
        match.caseInsensitive = text && (options & loCaseInsensitive);
        if (text && (options & loPartialKey)) {
            match.op = Match::StartsWith;
            match.value = Variant(keyValues[i].AsString());
        } else {
            match.value = keyValues[i].IsNull() ? Variant() : field->ToStorage(keyValues[i]);
        }
        matches.push_back(match);
    }
    return matches;
}

bool TDataSet::Locate(const QString& keyFields, const Variant& keyValue, TLocateOptions options) {
    return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

bool TDataSet::Locate(const QString& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options) {
    CheckActive();
    std::vector<Match> matches;
    try {
        matches = MatchesFor(keyFields, keyValues, options);
    } catch (const EConvertError&) {
        return false;  // a value the field cannot hold matches no row
    }
    return GotoFirst(matches);
}

Variant TDataSet::Lookup(const QString& keyFields, const std::vector<Variant>& keyValues, const QString& resultField) {
    CheckActive();
    std::vector<Match> matches;
    try {
        matches = MatchesFor(keyFields, keyValues, 0);
    } catch (const EConvertError&) {
        return Variant();
    }
    std::vector<Row> rows = FetchAccepted(nullptr, true, 1, matches);
    if (rows.empty()) return Variant();
    Row row = rows.front();
    Prepare(row);
    TField* field = FieldByName(resultField.section(';', 0, 0).trimmed());
    const Variant& stored = row.values[field->slot_];
    return stored.IsNull() ? Variant() : field->FromStorage(stored);
}

// ---- controls and data sources

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        DataEvent(deUpdateState);
        if (Active()) DataEvent(deDataSetChange);
    }
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
    if (ControlsDisabled()) return;
    // The list may change while a source handles the event; with one source there is nothing to
    // guard (every move of a linked master comes here).
    if (dataSources_.size() == 1) {
        dataSources_.front()->DataEvent(event, field);
        return;
    }
    const QList<TDataSource*> sources = dataSources_;
    for (TDataSource* source : sources)
        if (dataSources_.contains(source)) source->DataEvent(event, field);
}

void TDataSet::AttachDataSource(TDataSource* source) {
    if (!dataSources_.contains(source)) dataSources_.append(source);
}

void TDataSet::DetachDataSource(TDataSource* source) { dataSources_.removeAll(source); }

// ---- steps

void TDataSet::DoBeforeOpen() { if (BeforeOpen) BeforeOpen(this); }
void TDataSet::DoAfterOpen() { if (AfterOpen) AfterOpen(this); }
void TDataSet::DoBeforeClose() { if (BeforeClose) BeforeClose(this); }
void TDataSet::DoAfterClose() { if (AfterClose) AfterClose(this); }
void TDataSet::DoBeforeInsert() { if (BeforeInsert) BeforeInsert(this); }
void TDataSet::DoAfterInsert() { if (AfterInsert) AfterInsert(this); }
void TDataSet::DoBeforeEdit() { if (BeforeEdit) BeforeEdit(this); }
void TDataSet::DoAfterEdit() { if (AfterEdit) AfterEdit(this); }
void TDataSet::DoBeforePost() { if (BeforePost) BeforePost(this); }
void TDataSet::DoAfterPost() { if (AfterPost) AfterPost(this); }
void TDataSet::DoBeforeCancel() { if (BeforeCancel) BeforeCancel(this); }
void TDataSet::DoAfterCancel() { if (AfterCancel) AfterCancel(this); }
void TDataSet::DoBeforeDelete() { if (BeforeDelete) BeforeDelete(this); }
void TDataSet::DoAfterDelete() { if (AfterDelete) AfterDelete(this); }
void TDataSet::DoBeforeScroll() { if (BeforeScroll) BeforeScroll(this); }
void TDataSet::DoAfterScroll() { if (AfterScroll) AfterScroll(this); }
void TDataSet::DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(this); }
void TDataSet::DoAfterRefresh() { if (AfterRefresh) AfterRefresh(this); }
void TDataSet::DoOnCalcFields() { if (OnCalcFields) OnCalcFields(this); }
void TDataSet::DoOnNewRecord() { if (OnNewRecord) OnNewRecord(this); }

TField* TDataSet::FieldForColumn(int column) const {
    for (TField* field : fields_)
        if (field->slot_ == column && field->FieldKind() == fkData) return field;
    return nullptr;
}

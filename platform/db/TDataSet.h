#pragma once
// The data set: a cursor over ordered rows with the record states, the events and the fields
// that data-aware code relies on. Subclasses (tables, queries) supply the rows through a
// RowSource and write posted records through InternalPost and InternalDelete.
//
// The cursor holds a small window of rows around the current one and reads the next window
// when it steps past it; no statement stays open while control is back with the caller.
#include "platform/component/TComponent.h"
#include "platform/db/DataSetTypes.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/RowSource.h"
#include "platform/db/TFieldDefs.h"
#include "platform/db/TFields.h"
#include "platform/rtl/Variant.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;
class TDataSource;
class TField;

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;
using TDataSetErrorEvent = std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;

class TDataSet : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilterText)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(bool AutoCalcFields READ AutoCalcFields WRITE SetAutoCalcFields)
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;
    // Rows read at opening and at First, unless a subclass asks for more.
    static constexpr int DefaultOpeningWindow = 4;

    // Opening and closing.
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }

    // Moving. Bof is true on the first record after First (and on an empty set), Eof after a
    // move past the last record; the cursor stays on the last record then.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { Settle(); return bof_; }
    bool Eof() const { Settle(); return eof_; }
    bool IsEmpty() const { Settle(); return !hasRecord_ && state_ != dsInsert; }
    // Position (1-based) within the rows the filter and range let through; 0 without a record.
    int RecNo() const;
    void SetRecNo(int recNo);
    // Kept between changes of the data, the filter, the range and the link; a record filter
    // whose verdicts change on their own is counted again after Refresh.
    int RecordCount() const;

    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
    void GotoBookmark(const TBookmark& bookmark);  // raises EDatabaseError when the row is gone
    bool BookmarkValid(const TBookmark& bookmark) const;
    void FreeBookmark(TBookmark& bookmark) const { bookmark = TBookmark(); }

    // Changing. Edit on an empty set starts an insert. Delete moves to the next record (the
    // previous one at the end). Edit and Delete take the record's lock and raise while another
    // cursor holds it; a record deleted meanwhile cannot be edited or posted.
    void Insert();
    void Append();
    virtual void Edit();
    virtual void Post();
    virtual void Cancel();
    void Delete();
    // Reads the current record and the rows around it again; the cursor keeps its record.
    virtual void Refresh();
    // Whether the last Edit found the record changed elsewhere since it was read, and so showed
    // what is stored now in place of what had been shown.
    bool EditFoundChange() const { return editFoundChange_; }
    // Whether the rows the cursor shows are still what the database holds (where news of other
    // workstations comes only when asked, this asks).
    bool ShowsWhatIsStored() { return WindowCurrent(true); }
    bool Modified() const { return modified_; }
    bool CanModify() const { return !ReadOnlyData(); }
    // Posts a modified record, cancels an unmodified one.
    void CheckBrowseMode();
    // Lets attached controls write their pending edits into the record.
    void UpdateRecord();
    void ClearFields();

    // Fields. Names are matched without regard to case.
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    int FieldCount() const { return fields_.Count(); }
    TField* FindField(const QString& name) const { return fields_.FindField(name); }
    TField* FieldByName(const QString& name) const { return fields_.FieldByName(name); }
    QStringList GetFieldNames() const { return fields_.FieldNames(); }
    // Makes a field for every definition that has none yet; these fields stay with the data set
    // like fields the program declared.
    void CreateFields();
    Variant FieldValues(const QString& name) const;
    void SetFieldValues(const QString& name, const Variant& value);

    // Filters: Filter is a condition in the server's SQL dialect, applied by the database;
    // OnFilterRecord runs on each candidate row (its fields show the candidate). Both apply
    // while Filtered is on.
    QString Filter() const { return filterText_; }
    virtual void SetFilterText(const QString& text);
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool filtered);

    // Finding: fields separated by ";"; one value per field.
    bool Locate(const QString& keyFields, const Variant& keyValue, TLocateOptions options = 0);
    bool Locate(const QString& keyFields, const std::vector<Variant>& keyValues,
                TLocateOptions options = 0);
    // The result fields' values (one value, or the values joined in a list) of the first row
    // that matches, without moving; a null Variant when none matches.
    Variant Lookup(const QString& keyFields, const std::vector<Variant>& keyValues,
                   const QString& resultField);

    // Controls: while disabled (nesting counted), attached controls and detail sets are not
    // told of moves; the last EnableControls tells them once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }

    // Events, fired by the Do... steps below.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnPostError, OnDeleteError, OnEditError;

    // For fields and data sources.
    const Variant& SlotValue(int slot) const;
    void SetFieldStored(TField* field, const Variant& stored);
    Variant OldSlotValue(int slot) const;
    void DataEvent(TDataEvent event, TField* field = nullptr);
    void AttachDataSource(TDataSource* source);
    void DetachDataSource(TDataSource* source);
    void FieldDestroyed(TField* field);

protected:
    // Overridable steps; each fires its event.
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnCalcFields();
    virtual void DoOnNewRecord();

    // What a subclass supplies. InternalOpen fills FieldDefs and makes the row source ready;
    // InternalPost writes the record and returns its row id.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual qor::db::RowSource& Source() = 0;
    virtual int64_t InternalPost(bool inserting, const qor::db::Row& record,
                                 const std::vector<bool>& changed) = 0;
    virtual void InternalDelete(const qor::db::Row& record) = 0;
    // Whether an edited row written with these changes (by slot) keeps its key and stays within
    // the conditions, whatever the new values: then the row need not be read again after a post.
    virtual bool WriteKeepsPlace(const std::vector<bool>& changed) const { return false; }
    // A new record: defaults and link values go in here (stored form, by slot).
    virtual void InternalInitRecord(qor::db::Row& record);
    virtual bool ReadOnlyData() const { return false; }
    // Whether other sessions' commits can change the rows shown (not so for a result this session
    // made for itself alone).
    virtual bool RowsOthersCanChange() const { return true; }
    // Edit locks; the base takes none. True when taking it was a request to the database that
    // brought the news of every commit before it (Database::RequestsBringNews).
    virtual bool LockRecord(int64_t rowId) { return false; }
    virtual void UnlockRecord() {}
    // The filter changed: the subclass applies it to its rows, then the cursor moves to the
    // first of them and the controls are told.
    virtual void ConditionsChanged();
    // A field of the open data set for a column, created when the program declared none.
    virtual TField* CreateFieldFor(const TFieldDef& def);
    // The fields have their slots (at each opening).
    virtual void SlotsBound() {}
    // Key values of the first key terms for a row id-less search (FindKey, ranges).
    bool GotoFirst(const std::vector<qor::db::Match>& extra);
    bool GotoNearest(const std::vector<Variant>& keyValues);
    bool GotoRowId(int64_t rowId);
    void ResetCursor();
    // How many rows the first read after opening or First takes: a detail set, walked whole
    // after each move of its master, is best read in one go.
    void SetOpeningWindow(int rows) { openingWindow_ = rows; }
    int OpeningWindow() const { return openingWindow_; }
    bool HasRecord() const { Settle(); return hasRecord_; }
    const qor::db::Row& CurrentRow() const { Settle(); return current_; }
    // First, with the read left until something looks at the cursor, when nothing can tell the
    // difference: no data source, no scroll or calculation handler, no record filter, no
    // calculated field, and browsing. False (nothing done) otherwise. A detail whose master
    // moves on while nobody looks at it then costs no read per move.
    bool FirstWhenLookedAt();
    bool FirstPending() const { return firstPending_; }
    // First, its read (when it must read) taking only that many rows (0: the opening window);
    // a walk on from them reads the opening window.
    void FirstReading(int rows);
    // The same for a detail whose master has just moved. Its rows were read with the news of
    // every commit before them (or checked against it), so a First that follows before the program
    // waits for the user again is answered from them, without asking the server whether they stand.
    void FirstForMasterMove(int rows);
    int ColumnCount() const { return columnCount_; }
    int SlotCount() const { return slotCount_; }
    TField* FieldForColumn(int column) const;
    void SetState(TDataSetState state);
    void CheckActive() const;
    // Converts typed values to the stored form of the named fields (for finding).
    std::vector<qor::db::Match> MatchesFor(const QString& keyFields,
                                           const std::vector<Variant>& keyValues,
                                           TLocateOptions options) const;

private:
    // firstRows: how many rows the first read takes; 0 for the opening window.
    void OpenCursor(int firstRows = 0);
    void CloseCursor();
    // Does the read FirstWhenLookedAt left for later.
    void Settle() const {
        if (firstPending_) const_cast<TDataSet*>(this)->OpenCursor();
    }
    // The same for a look at the current record's fields: a detail shown beside its master is
    // looked at record by record, so its first record alone is read; a walk on reads the rest.
    void SettleForFields() const {
        if (firstPending_) const_cast<TDataSet*>(this)->OpenCursor(1);
    }
    std::optional<bool> StepOverFirstRowsAgain();
    void BindFields();
    void DestroyDefaultFields();
    bool RecordFilterActive() const { return filtered_ && OnFilterRecord != nullptr; }
    void MarkRead();
    void MarkReadWithNews();
    std::vector<qor::db::Row> FetchWindow(const qor::db::Row* from, bool forward, int limit, bool* reachedEnd);
    std::vector<qor::db::Row> FetchAccepted(const qor::db::Row* from, bool forward, int limit,
                                            const std::vector<qor::db::Match>& extra = {},
                                            bool inclusive = false, bool* reachedEnd = nullptr);
    bool Accept(qor::db::Row& row);
    void Prepare(qor::db::Row& row);
    void CalculateFields(qor::db::Row& row);
    void SetCurrent(qor::db::Row row);
    void SetWindow(std::vector<qor::db::Row> window, int position, bool endsBackward, bool endsForward);
    void BorrowCurrent(int position);
    void ReturnCurrent();
    void RestoreWindowSlot();
    bool WindowCurrent(bool ask);
    int WindowPositionInStep(int64_t rowId);
    int WindowCountInStep();
    // The same for a move answered from rows already read.
    bool WindowCurrentForMove() { return WindowCurrent(RowsOthersCanChange() && Source().NewsOnlyWhenAsked()); }
    // The same for a move past the window's last row or before its first, which belongs to the
    // walk that read it: where every read brings the news, what the session has seen since
    // answers, as a data folder's last read does.
    bool WindowCurrentAtEdge() {
        return WindowCurrent(RowsOthersCanChange() && Source().NewsOnlyWhenAsked() && !Source().ReadsBringNews());
    }
    int WiderWindow();
    void SetEmpty();
    bool StepForward();
    bool StepBackward();
    void PositionAfterWrite(const std::optional<qor::db::Row>& written);
    void PositionAfterPost(int64_t rowId, bool windowWasCurrent);
    bool KeepPostedInPlace(int64_t rowId, const qor::db::Row& posted, const std::vector<bool>& changed);
    int Jump(int distance);
    void ApplyDefaults(qor::db::Row& record);
    void RaiseState(const QString& what) const;
    bool RunWithErrorEvent(const TDataSetErrorEvent& handler, const std::function<void()>& step);
    int CountAccepted();
    int CountAcceptedRecords();
    int WalkToRecNo(int recNo);

    TFields fields_{this};
    TFieldDefs fieldDefs_{this};
    QList<TDataSource*> dataSources_;
    TDataSetState state_ = dsInactive;
    QString filterText_;
    bool filtered_ = false;
    bool autoCalcFields_ = true;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    bool inCalc_ = false;

    // The cursor.
    int columnCount_ = 0;
    int slotCount_ = 0;
    qor::db::Row current_;
    bool hasRecord_ = false;
    bool editFoundChange_ = false;
    std::vector<qor::db::Row> window_;
    int position_ = 0;
    // Browsing moves the current record out of its window slot instead of copying it (a walk
    // would otherwise copy every row once more); the slot is empty until it is given back.
    bool currentBorrowed_ = false;
    size_t borrowedColumns_ = 0;
    int windowSize_ = 32;
    bool bof_ = true;
    bool eof_ = true;
    mutable int recNo_ = 0;           // 0 = not known yet
    int openingWindow_ = DefaultOpeningWindow;
    bool firstPending_ = false;
    bool steppedOn_ = false;  // a step forward since the last first read
    bool walkedOn_ = false;   // the first reads are walked on from (see OpenCursor)
    bool offeredMore_ = false;  // the last first read found more than its first row, or may have
    // The work turn (see WorkTurn.h) in which a master's move read or checked the window; 0 for none.
    uint64_t masterMoveTurn_ = 0;
    // The step (see OneStep.h) in which the window from the first row was read or found current;
    // 0 for none.
    uint64_t firstCheckedStep_ = 0;
    // What the window was read at, and whether rows lie beyond either end of it.
    uint64_t readVersion_ = 0;
    uint64_t windowVersion_ = 0;
    uint64_t windowConditions_ = 0;
    bool windowEndsBackward_ = false;
    bool windowEndsForward_ = false;

    // The record count and what it was counted for.
    struct CountKey {
        uint64_t data = 0;
        uint64_t conditions = 0;
        bool recordFilter = false;
        bool operator==(const CountKey&) const = default;
    };
    mutable CountKey countKey_;
    mutable int count_ = 0;
    mutable bool countKnown_ = false;

    // The record being edited or inserted, and which of its slots changed.
    qor::db::Row edit_;
    std::vector<bool> changed_;
    bool modified_ = false;
    qor::db::Row* special_ = nullptr;  // the candidate or calculated row in dsFilter/dsCalcFields
    // While a count scans: the row the candidate's fields are read from, and which it has read.
    const qor::db::RowReader* candidateReader_ = nullptr;
    mutable std::vector<bool> candidateLoaded_;
    // The columns record filters have read while counting (empty until the first count): later
    // counts read only these, and fetch a row whole when a filter asks for another.
    mutable std::vector<bool> filterColumns_;
    void LoadCandidate() const;
    TDataSetState savedState_ = dsInactive;
};

#pragma once
// The base class of every table of the system: a table of the database with field-name members
// that derived tables retarget, the two process-wide shared connections, logged versions of
// open, close, edit, post and cancel that report instead of raising, calculated name and address
// fields, cached typed getters, master links and filters.
//
// Open, Close and Refresh hide the data set's operations of the same name: a caller that holds
// the table as a plain data set gets the platform's operation without the logging. Edit, Post
// and Cancel override the data set's, so every caller gets the logging versions.
//
// A post that fails keeps the record in edit or insert state with the user's changes: the
// caller tells by IsPostable() (or PostFailed()), and the next move of the cursor reports the
// failure again and refuses to leave the record, so that row-by-row loops stop there.
#include "platform/db/TAdsTable.h"
#include "platform/db/TField.h"
#include "platform/db/TUpdateKind.h"
#include "platform/rtl/TStringList.h"
#include <QString>
#include <optional>
#include <QStringList>
#include <functional>
#include <vector>
#include <memory>

class EDatabaseError;
class QORDBRichEdit;
class QORDebugTimer;
class QWidget;
class QorAdsConnection;
class TDataSource;
class TDateField;
class TFloatField;

enum TOnFilterOption { ofoEnabled, ofoShowHourGlass, ofoCancelOnEscape };
using TOnFilterOptions = int;  // bits 1 << TOnFilterOption

using TPostErrorEvent = std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;
using TUpdateErrorEvent = std::function<void(TDataSet* dataSet, EDatabaseError& error, TUpdateKind kind,
                                             TUpdateAction& action)>;
using TTableFilterEvent = std::function<void(TAdsTable* table, bool& accept)>;
using TQorNotifyEvent = std::function<void(QObject* sender)>;

// The component name of the table that last entered the before-post step.
extern QString ThisName;

class QORTable : public TAdsTable {
    Q_OBJECT
    Q_PROPERTY(bool AutoCreateFields READ AutoCreateFieldsOn WRITE SetAutoCreateFields)
    Q_PROPERTY(bool ConnectionWarning MEMBER ConnectionWarning)
    Q_PROPERTY(QStringList PictureMasks READ PictureMaskLines WRITE SetPictureMaskLines)
    Q_PROPERTY(QStringList ControlType READ ControlTypeLines WRITE SetControlTypeLines)
    Q_PROPERTY(bool SyncSQLByRange READ GetSyncSQLByRange WRITE SetSyncSQLByRange)
    Q_PROPERTY(bool NarrowSearch READ GetNarrowSearch WRITE SetNarrowSearch)
    Q_PROPERTY(bool ValidateWithMask READ GetValidateWithMask WRITE SetValidateWithMask)
    Q_PROPERTY(bool UpdateReferences MEMBER UpdateReferences)
    Q_PROPERTY(bool DebugSpecial MEMBER DebugSpecial)
public:
    explicit QORTable(QObject* owner = nullptr);
    ~QORTable() override;

    // ---- Published members ---------------------------------------------------------------
    bool AutoCreateFields = true;
    bool ConnectionWarning = false;
    TPostErrorEvent OnPostError;      // stored only; the data set's own event is separate
    TUpdateErrorEvent OnUpdateError;  // stored only
    TDataSetNotifyEvent OnFilterEscape;
    TQorNotifyEvent OnDebug;
    QORDBRichEdit* ProgressMemo = nullptr;  // not owned
    bool UpdateReferences = true;
    bool DebugSpecial = false;

    // ---- Field names that the getters and other operations read --------------------------
    QString IDFieldName;
    QString PrefixFirstMiddleLastFieldName;
    QString FirstMiddleLastFieldName;
    QString LastFirstMiddleFieldName;
    QString DeceasedNameFieldName;
    QString AmountFieldName;
    QString CostFieldName;
    QString SaleCodeFieldName;
    QString ContractIDFieldName;
    QString DeceasedIDFieldName;
    QString SaleDateFieldName;
    QString DeathDateFieldName;
    QString DirectorFieldName;
    QString DirectorIDFieldName;
    QString LocationFieldName;
    QString LocationIDFieldName;
    QString PayorFieldName;

    int ErrorCount = 0;              // engine errors caught by Post, over the table's life
    bool AutoNumbering = true;       // read by the funeral table's before-post step
    bool StopRequested = false;      // bulk copies and imports stop between records
    // Set by the host (from a button, while events are processed) to stop a long import,
    // copy or update before its next record.
    bool AbortRequested = false;
    QWidget* FilterStatusBar = nullptr;  // not owned; progress of filters and propagation
    bool SaveAutoNumbers = true;

    // ---- Class-wide ------------------------------------------------------------------------
    // The shared connections, created by the first CheckConnection and owned by the
    // application object; tables never free them.
    static inline QorAdsConnection* TrevalinConnection = nullptr;
    static inline QorAdsConnection* AdssysConnection = nullptr;
    static inline bool DebugTableLoaded = false;
    static inline bool DebugTableOpen = false;
    static inline bool DebugTableEdit = false;
    static inline bool DebugTablePost = false;
    static inline bool DebugTableCancel = false;
    static inline bool DebugTableClose = false;
    static inline bool DebugRecordMove = false;
    static inline bool DebugAlias = false;
    static inline bool DebugConstruction = false;
    static inline bool DebugPack = false;
    static inline bool DebugConnection = true;
    static inline bool ShowKeyViolations = true;
    static inline bool BadIDChecking = true;

    // ---- Construction and loading ----------------------------------------------------------
    // Runs once the object is built (a developer trace only).
    virtual void AfterConstruction();
    void Loaded() override;

    // ---- Connections -------------------------------------------------------------------------
    // Gives a table without a connection the shared one (creating both shared connections the
    // first time); true when its connection is connected.
    bool CheckConnection();
    void MakeConnection();
    // Points the table's connection at another alias; on a shared connection this moves every
    // table that shares it.
    void SetTableLocation(const QString& alias);

    // ---- Names -------------------------------------------------------------------------------
    // "Owner->Name", the owner and the table file, or "No TableName".
    QString GetFullName() const;
    QString GetFullPath() const;

    // ---- Table file and state ----------------------------------------------------------------
    // Shows "table not active: '<name>'" when the table is closed.
    bool CheckTable();
    bool TableExists() const { return Exists(); }
    bool RecordLocked() const { return AdsIsRecordLocked(); }
    bool Exclusivize();
    // The logged open: a failure is logged and the table stays closed; the result says whether
    // it is open.
    bool Open();
    void Close();
    void Refresh() override;
    void ReallyEnableControls();
    void ReallyDisableControls();

    TField* GetFieldList(int index) const;
    virtual void SetIndexFieldName(const QString&) {}
    QString GetIndexFieldName() const { return QString(); }
    bool GetSyncSQLByRange() const { return syncSQLByRange_; }
    void SetSyncSQLByRange(bool on) { syncSQLByRange_ = on; }
    bool GetNarrowSearch() const { return narrowSearch_; }
    void SetNarrowSearch(bool on) { narrowSearch_ = on; }
    bool GetValidateWithMask() const { return validateWithMask_; }
    void SetValidateWithMask(bool on) { validateWithMask_ = on; }
    TStringList* PictureMasks() { return &pictureMasks_; }
    void SetPictureMasks(const TStringList* lines);
    TStringList* ControlType() { return &controlType_; }
    void SetControlType(const TStringList* lines);
    TTableFilterEvent OnFilter() const { return onFilter_; }
    void SetOnFilter(TTableFilterEvent handler) { onFilter_ = std::move(handler); }
    TOnFilterOptions OnFilterOptions() const { return onFilterOptions_; }
    void SetOnFilterOptions(TOnFilterOptions options) { onFilterOptions_ = options; }

    // ---- Posting, editing, deletion ----------------------------------------------------------
    void Edit() override;
    // Posts; a failure is shown, logged and counted and the record stays in edit or insert state.
    void Post() override;
    void Cancel() override;
    // Post when modified, otherwise Cancel.
    virtual void QorPost();
    // The table's own Post inside a write transaction of its database, so that what the
    // before-post step checks (a number still free) and the row land together; true when the
    // row was stored and committed. Failures are reported.
    bool PostInTransaction();
    // Posts the row of a walk over many rows. A refused row (Post has reported why) is
    // cancelled, so that the cursor can move on; true when the row was stored.
    bool PostOrCancel();
    // The table's editor on the current record or a new one: its modal result, 1 (mrOk) after
    // Save or OK and 2 (mrCancel) after Cancel. The base opens nothing and gives 0.
    virtual int FormEdit(const QString& caption);
    virtual int FormInsert(const QString& caption);
    bool BadID(bool report);
    void ReportErrors(QWidget* log);
    bool DeleteOnConfirm(const QString& message, const QString& caption);
    int DeleteAll(QWidget* log);
    int DeleteAll(const QString& indexFieldNames, const Variant& key, QWidget* log);
    bool IsPostable() const { return State() == dsEdit || State() == dsInsert; }
    // Whether the last post of this record failed and the record still waits in edit or insert
    // state.
    bool PostFailed() const { return postFailed_ && IsPostable(); }

    // ---- Master links and filters ------------------------------------------------------------
    QORTable* GetMasterTable() const;
    QString GetMasterName() const;
    TDataSource* MakeDataSource();
    void SetMaster(const QString& indexName, TDataSource* source, const QString& masterFields);
    void RemoveMaster();
    virtual void MakeFilter() {}
    bool ApplyFilter(const QString& filter);

    // ---- Calculated name and address fields ---------------------------------------------------
    TField* AddStringField(const QString& name, int size, TFieldGetTextEvent handler, const QString& label);
    TField* AddStringField(const QString& name, int size, const QString& label);
    TField* AddFloatField(const QString& name, int size, const QString& label);
    TField* AddCurrencyField(const QString& name, const QString& label);
    TField* AddDateField(const QString& name, const QString& label);
    void AddFirstMiddleLast();
    void AddPrefixFirstMiddleLast();
    void AddAddressFields();
    void SetOnGetText(const QString& name, TFieldGetTextEvent handler);

    QString MakeLFM() const;
    QString MakeLFMWithPrefix() const;
    QString MakeFML() const;
    QString MakeFMLnoSuffix() const;
    QString MakePrefixFML() const;
    QString MakeBothAddressLines() const;
    QString MakeCityState() const;
    QString MakeCityStateZip() const;
    QString MakeFullAddress() const;
    QString MakeFullAddressNoZip() const;
    QString LfmRecNo();
    QString LfmId();

    // Display handlers: the same text for display and editing.
    void FMLGetText(TField* sender, QString& text, bool displayText);
    void PFMLGetText(TField* sender, QString& text, bool displayText);
    void BothAddressLinesGetText(TField* sender, QString& text, bool displayText);
    void CityStateGetText(TField* sender, QString& text, bool displayText);
    void CityStateZipGetText(TField* sender, QString& text, bool displayText);
    void FullAddressGetText(TField* sender, QString& text, bool displayText);
    void NameAndAddressGetText(TField* sender, QString& text, bool displayText);
    void NameAndAddressNoZipGetText(TField* sender, QString& text, bool displayText);
    void AddressWithCountyGetText(TField* sender, QString& text, bool displayText);
    void NameAddressWithCountyGetText(TField* sender, QString& text, bool displayText);
    void NameCityCountyGetText(TField* sender, QString& text, bool displayText);
    void FMMLGetText(TField* sender, QString& text, bool displayText);

    // ---- Typed getters and field access ---------------------------------------------------------
    TField* GetID();
    TField* GetPersonID();
    TField* GetFirstMiddleLast();
    TField* GetPrefixFirstMiddleLast();
    TField* GetLastFirstMiddle();
    TField* GetCityState();
    TField* GetDeceasedID();
    TField* GetDeceasedName();
    TField* GetFuneralNo();
    TField* GetContractNo();
    TField* GetContractID();
    TField* GetDirector();
    TField* GetDirectorID();
    TField* GetLocation();
    TField* GetLocationID();
    TField* GetPayor();
    TField* GetSaleCode();
    TField* GetStockNo();
    TFloatField* GetAmount();
    TFloatField* GetCost();
    TDateField* GetDeathDate();
    TDateField* GetSaleDate();

    // "dsInactive" ... "dsFilter", "unknown" for later states.
    QString GetStatus() const;
    // The field, or null after "Field <name> is missing from <full name>. ..." is logged.
    TField* FindFieldMsg(const QString& name);
    // What FindFieldMsg says of a field the table lacks.
    QString MissingFieldMessage(const QString& name) const;
    // A write of the current record refused on purpose, as the person is told it: the record
    // (its table and ID), then why.
    QString RefusalMessage(const QString& why);
    void SetField(const QString& name, const QString& text);
    void SetDateField(const QString& name, const QString& text);
    void ChangeFieldVisible(const QString& name, bool visible);
    void MakeFieldVisible(const QString& name) { ChangeFieldVisible(name, true); }
    void MakeFieldInvisible(const QString& name) { ChangeFieldVisible(name, false); }
    void MakeAllFieldsVisible();
    void MakeAllFieldsInvisible();
    void PopulateFieldArray() { CreateFields(); }
    void GetAllFields() {}
    void RemoveEmpty(TField*) {}
    void CopyFieldFrom(TDataSet* source, const QString& fieldName, const QString& targetName);
    void CopyFieldTo(TDataSet* target, const QString& fieldName, const QString& sourceName);
    void FillEmptyField(TDataSet* source, const QString& fieldName);
    void FillEmptyFields(TDataSet* source);

    // ---- Field validation ------------------------------------------------------------------
    // Repairs one field of the current record: an unreadable value is cleared ("Corrupt
    // field"), a memo longer than maxSize bytes is cut (0: no size check), a zero date cleared.
    // Repairs leave the record in edit state for the caller to post.
    void TestField(TField* field, int maxSize);
    void TestDateField(TField* field);
    void TestDateFields();

    // ---- Record operations -------------------------------------------------------------------
    void CopyRecordFrom(TDataSet* source, int overwriteMode);
    // Every row in the current order, or from the last backwards, with the controls still: a
    // walk that changes keys visits each row once by these, however the rows move.
    std::vector<TBookmark> NoteRows(bool backwards);
    void CopyNameFrom(QORTable* source);
    void CopyAddressFrom(QORTable* source);
    // A new record holding the current record's address and phone, left in insert state.
    virtual bool Clone();
    void MoveUp(const QString& orderField) { MoveRecord(orderField, -1); }
    void MoveDown(const QString& orderField) { MoveRecord(orderField, 1); }
    // Exchanges the order values of the current record and its neighbour; nothing at either end.
    void MoveRecord(const QString& orderField, int direction);
    // A table on the same file and index, owned by this one; the caller deletes it.
    QORTable* CreateShadowTable();
    bool FindString(const QString& key);
    bool FindDate(TDateTime key);
    bool FindInt(int key);
    bool FindVarRec(const QString& indexName, const std::vector<Variant>& keyValues);
    bool LocateInt(const QString& fieldName, int value);
    bool UpdateString(const QString& key);
    bool UpdateInt(int key);
    bool NoRecords() const { return Bof() && Eof(); }
    void AddName(TStringList& lines, bool withPrefix);
    void AddAddress(TStringList& lines);
    void AddPhone(TStringList& lines);
    void AddNameAndAddress(TStringList& lines, bool withPrefix);
    void DoOnDebug(const QString& text);

    // ---- Repair ------------------------------------------------------------------------------
    // Puts every record through edit, field repair and post. Unreadable values are cleared;
    // memos are never cut, and a record that cannot be saved is reported, counted in the
    // closing line and left as it is.
    void Resave(QWidget* log);
    // Repairs and saves the current record; false, after a report, when it could not be saved.
    // An error of a derived table's edit or post reaches the caller once the edit is cancelled.
    bool ResaveRecord();
    // Always empty.
    QString FieldDesc(const QString& name) const;
    // Does nothing.
    void SqlRemoveEmpties(const QString& text, QWidget* log);

    // ---- ID changes ----------------------------------------------------------------------------
    // Adds delta to the field of every record, in one transaction (a failed post undoes it all).
    // A negative delta that would bring a value to 0 or below is refused whole; null values are
    // left alone.
    void ChangeIDs(TField* field, int delta);
    // Writes the value into the field of every record in view, going back to the first after
    // each; the caller restricts the view to the records still holding the old value. Ends,
    // with a report, after as many records as the view held at the start.
    void ChangeLinkedField(TField* field, const QString& value);
    void ChangeLinkedField(TField* field, int value);
    // Writes the replacement wherever the field holds the sought value, in one transaction.
    void ReplaceAll(TField* field, const Variant& replacement, const Variant& sought);
    // Gives the current record a new ID, keeping the old one in "OldId" when the table has it.
    void ReplaceId(int newId, QWidget* log);
    // Whether the field stores the value unchanged; the record is tried inside a savepoint that
    // is always rolled back, so it ends as it was.
    bool TestChange(TField* field, Variant& value);

    // ---- Importing and copying records ----------------------------------------------------
    // Each runs in one transaction: an abort or an error that ends it leaves this table as it
    // was; a record whose post fails is reported and the copy goes on. A tool started again
    // while one runs (events are processed between records) refuses with a message.
    void ImportFromDbf(const QString& folder, const QString& tableName, QWidget* log);
    void ImportFromDbf(const QString& folder, const QString& dbfName, const QString& targetName, QWidget* log);
    int CopyAllRecordsFrom(TDataSet* source, QWidget* log);
    int CopyAllRecordsFrom(const QString& tableName, const QString& folder, QORDBRichEdit* log);
    int AppendFromSameName(QORTable* other, const QString& tableName, QWidget* log);
    int DeleteDups(QORTable* other, const QString& tableName, const QString& indexName,
                   const QString& masterFields, QWidget* log);
    bool CompareRecord(TDataSet* other);
    static bool CompareFields(TField* a, TField* b);
    void MakeRecordFrom(QORTable* source, long id);
    void MakeRecordFromAutoID(QORTable* source);
    void UpdateRecordFrom(TDataSet* source);
    int UpdateAllRecordsFrom(QORTable* source, QWidget* log);
    int UpdateFrom(const QString& indexName, QORTable* source, const QString& masterFields, QWidget* log);

    // ---- Index and structure -------------------------------------------------------------------
    void ReadIndexes(QORDBRichEdit* log);
    int IndexOfIndex(const QString& name);
    bool IndexExists(const QString& name) { return IndexOfIndex(name) >= 0; }
    void DeleteIndex(const QString& indexName, QWidget* log);
    void QorDefineIndex(const QString& indexName, const QString& fields, TIndexOptions options, QWidget* log);
    bool QorRestructure(const QString& addFields, const QString& deleteFields, const QString& changeFields,
                        QWidget* log);
    QString QorActiveIndexFields() const { return IndexFields(); }
    void QorRefresh();

    // ---- IDs and diagnostics -------------------------------------------------------------------
    // The value of the field named like the current index in the last row; 0 when none.
    int HighestValue();
    static QString MakeContractIdString(long id);
    // Opens the table (letting the server make a missing file) and reports "File Ok" or the
    // failure into the log and the label.
    bool CreateMissingTable(QWidget* label, QWidget* log);

protected:
    void DoAfterInsert() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
    void DoBeforeScroll() override;
    void DoBeforeRefresh() override;
    void DoBeforeDelete() override;

    // A message box for a developer trace.
    static void Trace(const QString& text);

    // A new record ID for the row being inserted (GetNewID); 0 when the counter refused one, which
    // has been told.
    int DrawNewId();
    // Whether the counter refused the ID of the row being inserted.
    bool IdDrawRefused() const { return idDrawRefused_ && State() == dsInsert; }
    // Raised from the before-post step: a row whose ID is missing or not above 0 is refused and
    // stays in edit or insert state. A bad ID is reported, with notStored as the post's reason; a
    // row whose ID the counter refused is refused without another word, since the refusal was told.
    void RefuseRowWithoutId(const QString& notStored);
    // What an after-post step has to say about work beyond the row that failed while the row
    // stands. Inside the table's own PostInTransaction it is told once the commit has saved the
    // row (savedText), and not at all when the commit fails (that failure is told instead);
    // elsewhere keptText is told at once: the row stands in the transaction it was posted in.
    void TellBeyondTheRow(const QString& savedText, const QString& keptText);

private:
    enum Cached {
        CacheID, CachePersonID, CacheFirstMiddleLast, CachePrefixFirstMiddleLast, CacheLastFirstMiddle,
        CacheCityState, CacheDeceasedID, CacheDeceasedName, CacheFuneralNo, CacheContractNo,
        CacheContractID, CacheDirector, CacheDirectorID, CacheLocation, CacheLocationID, CachePayor,
        CacheSaleCode, CacheStockNo, CacheAmount, CacheCost, CacheDeathDate, CacheSaleDate, CacheCount
    };
    TField* Cachedfield(Cached slot, const QString& name);
    void ClearFieldCaches();
    void SetFieldNameDefaults();
    QStringList PictureMaskLines() const { return pictureMasks_.ToQStringList(); }
    void SetPictureMaskLines(const QStringList& lines) { pictureMasks_.Assign(lines); }
    QStringList ControlTypeLines() const { return controlType_.ToQStringList(); }
    void SetControlTypeLines(const QStringList& lines) { controlType_.Assign(lines); }
    bool AutoCreateFieldsOn() const { return AutoCreateFields; }
    void SetAutoCreateFields(bool on) { AutoCreateFields = on; }
    void ReportPostFailure(const QString& state);
    QString PostFailureMessage(const QString& state, const std::optional<QString>& keyText) const;
    std::optional<QString> PostKeyText() const;
    QString RecordDescription();
    TFieldGetTextEvent Handler(void (QORTable::*handler)(TField*, QString&, bool));
    // The display text of a field of the current record; empty when the table lacks it.
    QString Text(const QString& fieldName) const;
    void CheckNoFailedPost(const char* operation);

    TField* fieldCache_[CacheCount] = {};
    TStringList pictureMasks_;
    TStringList controlType_;
    bool syncSQLByRange_ = false;
    bool narrowSearch_ = false;
    bool validateWithMask_ = true;
    TTableFilterEvent onFilter_;
    TOnFilterOptions onFilterOptions_ = (1 << ofoEnabled) | (1 << ofoShowHourGlass);
    std::unique_ptr<QORDebugTimer> OpenTimer;
    bool postFailed_ = false;
    bool idDrawRefused_ = false;
    bool bulkToolRunning_ = false;  // an import, copy or update is between its records
    // Inside PostInTransaction: what TellBeyondTheRow holds until the commit.
    std::optional<QStringList> toldOnceCommitted_;

    friend class QorBulkToolRun;
};

// ---- Free functions ------------------------------------------------------------------------------
TField* AddStringField(TDataSet* dataSet, const QString& name, int size, const QString& label);
TField* AddFloatField(TDataSet* dataSet, const QString& name, int size, const QString& label);
TField* AddCurrencyField(TDataSet* dataSet, const QString& name, const QString& label);
TField* AddDateField(TDataSet* dataSet, const QString& name, const QString& label);
void SetDisplay(TField* field, const QString& label, int width);

TField* GetDeceasedId(const TDataSet* dataSet);
TField* GetDeceasedId(const TField* field);
TField* GetMasterId(const TDataSet* dataSet);
TField* GetMasterId(const TField* field);

// One value into another field: false when either is missing or the value does not convert
// (the target is then cleared).
bool CopyField(TField* source, TField* target);
bool CopyIfNull(TField* source, TField* target);
// For every field of the first, fills the second's field of that name when it is null.
void FillEmptyFields(TDataSet* first, TDataSet* second);
void PopulateFieldArray(QORTable* table);
QString MakeCommaDelimited(TDataSet* dataSet);
QString MakeSemicolonDelimited(TDataSet* dataSet);

// "ixPrimary ixUnique ..." for a set of index options.
QString IndexOptionsString(TIndexOptions options);

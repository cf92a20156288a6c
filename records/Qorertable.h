#pragma once
// The PersonEr link table: one row per deceased, linked entity (person, place, professional
// or payor) and bond, carrying copies of both ends so that lists need no joins. Posting a row
// refreshes its copies of the deceased and the funeral from the tables set for them.
//
// Also the obituary order of a case's rows, the tests of a relative's relationship, and the
// table's filter by bond, death-date range and kind of bond.
#include "records/Qorbondtable.h"
#include "platform/rtl/TDateTime.h"
#include <QPointer>
#include <QString>

class QORPersonTable;
class QWidget;
class TDataSource;

class QORErTable : public QORBondTable {
    Q_OBJECT
    Q_PROPERTY(TDateTime FromDate READ GetFromDate WRITE SetFromDate)
    Q_PROPERTY(TDateTime ToDate READ GetToDate WRITE SetToDate)
public:
    explicit QORErTable(QObject* owner = nullptr);

    // The deceased whose name, ID and death date each posted row copies; not owned.
    QORTable* DeceasedTable = nullptr;
    // The funeral table whose number each posted row copies; not owned.
    QORTable* FuneralTable = nullptr;

    // ---- Writing a row's ends (none of these posts unless said) ---------------------------
    void SetDeceased(QORTable* deceased);
    bool SetDeceased(QORTable* deceased, int id);
    bool SetDeceased(int funeralId, QORTable* funeral, QORTable* deceased);
    void SetPerson(QORTable* entity, bool withPrefix);
    bool SetPerson(QORTable* entity, int id);
    bool SetFuneral(QORTable* funeral);
    // Links this row to the place, creating a place of this row's name when there is none;
    // edits and posts this row.
    void SetPlace(QORTable* places);
    // Posts when it began the edit itself.
    void SetEr(QORTable* deceased, QORTable* entity);
    void SetEr(QORTable* deceased, QORTable* entity, QORTable* funeral);

    // ---- Making rows (each inserts, fills and posts a row) -------------------------------------
    void MakeNewEr(QORTable* entity, QORTable* funeral, QORTable* deceased);
    void MakeNewEr(QORTable* person, QORTable* funeral, QORTable* deceased, const QString& relationship);
    void MakeNewEr(const QString& name, QORTable* funeral, QORTable* deceased);
    // A name typed in without a record; nothing when the parts give no name.
    void MakeNewEr(QORTable* funeral, QORTable* deceased, const QString& bond, const QString& last,
                   const QString& first, const QString& middle);
    void MakeNewEr(QORTable* entity, const QString& bond, QORTable* deceased, QORTable* funeral,
                   const QString& relationship);
    void MakeNewRelative(QORTable* entity, QORTable* deceased, QORTable* funeral, const QString& relationship);
    // Starts a funeral row and its link row; both stay in insert state for the caller.
    void MakeNewFuneral(QORTable* deceased, QORTable* funeral);

    // ---- Finding rows (comparisons ignore case) ------------------------------------------------
    bool LocateEr(int deceasedId, const QString& bond);
    bool LocateEr(int deceasedId, const QString& bond, int personId);
    bool LocateRelative(int deceasedId, int personId, const QString& relationship);
    // The first relative of the deceased; the text does not narrow the search.
    bool LocateRelative(int deceasedId, const QString& text);

    // ---- Maintenance -----------------------------------------------------------------------------
    // Moves every row of the entity's former ID (its OldId) to its current record.
    void ChangePerson(QORTable* entity, QWidget* log);
    // Limits an open table to the rows whose current index key equals the text.
    void DIDLink(const QString& key);
    void SetupFieldLink(TDataSource*, const QString&) {}
    void MyDataChange(QObject*, TField*) {}
    void UpdateData(QObject*) {}

    // ---- Obituary order ------------------------------------------------------------------------
    void MoveOrderUp();
    void MoveOrderDown();
    // Renumbers the rows in view 10, 20, 30, ... in their current order.
    void Reorder();
    // The order of the last row in view (the cursor goes there); 0 when none is in view.
    float HighestObitOrder();
    // Appends a row ordered step after the last; it stays in insert state for the caller.
    void ObitAppend(int step);

    // ---- Relationships -----------------------------------------------------------------------------
    TField* GetRelationshipField();
    QString GetRelationship();
    void SetRelationship(const QString& relationship);
    bool IsParent();
    bool IsSpouse();
    bool IsSibling();
    bool IsChildren();
    bool IsGrandparent();
    bool IsGrandchildren();

    // ---- Filters -------------------------------------------------------------------------------------
    // By Bond, FromDate and ToDate (a zero date is no bound); the bond "Spouse" shows the
    // relatives whose relationship names a spouse.
    void MakeFilter() override;
    TDateTime GetFromDate() const { return fromDate_; }
    TDateTime GetToDate() const { return toDate_; }
    void SetFromDate(TDateTime date);
    void SetToDate(TDateTime date);
    // Stores the three values, rebuilds the filter and returns whether filtering is on.
    bool ApplyFilter(const QString& bond, TDateTime from, TDateTime to);
    using QORTable::ApplyFilter;
    // Rows of any bond of one kind; Bond stays as it is.
    void PlacesOnly();
    void ProfessionalsOnly();
    void PersonsOnly();
    void SetFiltered(bool filtered) override;
    void SetFilterText(const QString& text) override;

protected:
    void DoAfterOpen() override;
    void DoBeforePost() override;

private:
    void KindOnly(const QString& kind);
    void CopyDeceased(QORTable* deceased);
    void FillRowEnds(QORTable* entity, const QString& bond, QORTable* deceased, QORTable* funeral,
                     const QString& relationship);
    void StampCopies();
    void StampDisplayRelationship();
    bool LinksToValidCase();
    bool HasRow() const;
    void SetOrder(TField* order, double value);
    void MoveOrder(int direction);
    bool OrdersTooClose(int direction);
    bool RelationshipHas(std::initializer_list<const char*> words);
    void NameHandler(TField* sender, QString& text, std::initializer_list<const char*> parts);
    void Trace(const QString& what, const QString& value);

    TDateTime fromDate_ = 0;
    TDateTime toDate_ = 0;
    QPointer<TField> relationshipField_;
};

// Removes link rows of no case and rows that name nobody; the count, -1 after a failure.
int SqlRemoveBadEr(QWidget* log);
// Moves the link rows of one ID (of one bond, or of all when the bond is empty) to another ID;
// the count, -1 after a failure.
int SqlChangeErPersonId(int newId, int oldId, const QString& bond, QWidget* log);

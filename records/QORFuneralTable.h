#pragma once
// The Funeral table: one row per deceased with the case number, the arrangement status and the
// death and sale dates. New cases are numbered from two series kept in the System table (at-need
// and preneed); the case list filters by arrangement status and death-date range; a changed case
// number is carried into the case's PersonEr rows and contracts.
//
// A new case's number is checked and stored together with the row in one write transaction,
// and it goes back to the series it was drawn from: two workstations that proposed the same
// number end up with two numbers, and a preneed number never advances the at-need series.
#include "data/QORTable.h"
#include "foundation/QorPnStatus.h"
#include "platform/rtl/TDateTime.h"
#include <QString>

class QWidget;

class QORFuneralTable : public QORTable {
    Q_OBJECT
    Q_PROPERTY(bool ShowPreneed MEMBER ShowPreneed)
    Q_PROPERTY(bool ShowWasPreneed MEMBER ShowWasPreneed)
    Q_PROPERTY(bool ShowAtneed MEMBER ShowAtneed)
    Q_PROPERTY(QorPnStatusEnum::QorPnStatus PreneedFilter READ GetPreneedFilter WRITE SetPreneedFilter)
    Q_PROPERTY(double FromDate READ GetFromDate WRITE SetFromDate)
    Q_PROPERTY(double ToDate READ GetToDate WRITE SetToDate)
public:
    explicit QORFuneralTable(QObject* owner = nullptr);
    ~QORFuneralTable() override;

    // Stored with forms; the table does not read them.
    bool ShowPreneed = true;
    bool ShowWasPreneed = true;
    bool ShowAtneed = true;

    // The case number of the row that was current at the last insert or edit of any funeral
    // table of the process.
    static inline QString RememberedFuneralNo;

    // ---- Filter ------------------------------------------------------------------------------
    QorPnStatus GetPreneedFilter() const { return preneedFilter_; }
    void SetPreneedFilter(QorPnStatus status);
    TDateTime GetFromDate() const { return fromDate_; }
    void SetFromDate(TDateTime date);
    TDateTime GetToDate() const { return toDate_; }
    void SetToDate(TDateTime date);
    // Sets all three and rebuilds the filter once.
    void SetFuneralFilter(TDateTime from, TDateTime to, QorPnStatus status);
    void MakeFilter() override;

    // ---- Fields ------------------------------------------------------------------------------
    // The IsAtneed and HasPreneed fields; null after FindFieldMsg's report when missing.
    TField* GetAtneed();
    TField* GetPreneed();

    // ---- Case numbers ------------------------------------------------------------------------
    // The next number of the at-need or the preneed series; reads only.
    QString GetNewFuneralNo(bool atneed);
    // Stores the current row's FuneralNo as the last number of the series, on the table's
    // connection. Inside a transaction there (a post's) a refusal is raised to the caller; alone
    // it is reported. False after a report.
    bool SaveNewFuneralNo(bool atneed);
    // Inserts a row holding the next number of the series, left in insert state for the
    // caller to fill and post.
    void InsertNewFuneral(bool atneed);
    // The current row (put into edit or insert when it is in neither) takes a number drawn
    // from the series, as a new case does: its post checks the number and stores the series
    // in one write transaction, and a number another workstation posted meanwhile gives way
    // to the next free one. A number the user typed over the drawn one is stored as typed.
    void UseDrawnFuneralNo(const QString& number, bool atneed);
    // The autonumbering dialog on this table (a form of the editors' layer).
    void AutoNumber();

    // A post of a new case, or of a row that took a drawn number, runs in one write
    // transaction with the check and the saving of its number; a failed post rolls all of it
    // back.
    void Post() override;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoBeforeInsert() override;
    void DoBeforeEdit() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoAfterCancel() override;

private:
    enum Series { NoSeries, AtneedSeries, PreneedSeries };
    static QString SeriesField(Series series);
    Series SeriesOfNewNumber(const QString& number) const;
    void DrawFreeNumberIfTaken(Series series);
    bool NumberInUse(const QString& number);
    TField* CachedBool(TField*& cache, const QString& name);

    QorPnStatus preneedFilter_ = QorAllPreneedAtneed;
    TDateTime fromDate_ = 0;
    TDateTime toDate_ = 0;
    TField* atneedField_ = nullptr;   // not owned
    TField* preneedField_ = nullptr;  // not owned
    // The number drawn for the row being inserted or edited and the series it came from, until
    // the post or cancel.
    QString drawnNumber_;
    Series drawnSeries_ = NoSeries;
};

// Copies every funeral's case number into the PersonEr rows of its deceased (one deceased
// when the ID is not 0); the rows affected, -1 on failure.
int SqlFuneralUpdateEr(int deceasedId);
// The same into the at-need and the preneed contracts; the sum of the two counts.
int SqlFuneralUpdateContracts(int deceasedId);
// Brings an older Funeral table to the current layout, with status lines in the log.
void UpgradeFuneral(QWidget* log);
// Positions the table (or a temporary one when null) on the deceased's funeral row.
bool FindFuneralRecord(int deceasedId, QORFuneralTable* table);

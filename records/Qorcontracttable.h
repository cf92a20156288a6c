#pragma once
// The common base of the contract tables (at-need, preneed, standard service): new contracts'
// IDs and numbers, the sale-date range, amount and balance, the payor, location and director
// of a contract, the transactions tied to a contract with its totals lists, the sales tax, and
// the changes of contract number, sale date and IDs that carry into the rows referring to it.
#include "data/QORTable.h"
#include "foundation/QORContractType.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

class ArTotals;
class QORArXactionTable;
struct SaleCodeEntry;
class QORErTable;
class QORFuneralTable;
class TFloatField;
Q_MOC_INCLUDE("records/QORFuneralTable.h")
namespace qor {
struct SalesTaxSettings;
}

class QORContractTable : public QORTable {
    Q_OBJECT
    Q_PROPERTY(QORFuneralTable* FuneralTable MEMBER FuneralTable)
    Q_PROPERTY(bool StdService MEMBER StdService)
    Q_PROPERTY(bool ShowPaid MEMBER ShowPaid)
    Q_PROPERTY(bool ShowUnpaid MEMBER ShowUnpaid)
    Q_PROPERTY(QORContractTypeEnum::QORContractType ContractType READ GetContractType WRITE SetContractType)
public:
    explicit QORContractTable(QObject* owner = nullptr);
    ~QORContractTable() override;

    // ---- Members ------------------------------------------------------------------------------
    QORFuneralTable* FuneralTable = nullptr;  // not owned; the case whose number new contracts take
    bool StdService = false;                  // new numbers are "Std" + a new ID
    bool ShowPaid = true;                     // read by the derived tables' row filters
    bool ShowUnpaid = true;
    TDateTime FilterDatesFrom = 0;            // 0: no lower bound of DateInRange
    TDateTime FilterDatesTo = 0;              // 0: no upper bound
    QString ContractAmountFieldName = QStringLiteral("OriginalCharge");
    QString ContractDueFieldName = QStringLiteral("CurrentBalance");
    // All transactions, and those up to the first and the second cut-off date.
    std::unique_ptr<ArTotals> AllTotals;
    std::unique_ptr<ArTotals> Date1Totals;
    std::unique_ptr<ArTotals> Date2Totals;
    bool TotalsEnabled = true;
    // Set by a caller that tells a refused tax step in its own words, once: the step then hands
    // it why ("the line TX-01 could not be added: the sale code is not in the sale code list")
    // instead of telling the person itself. The messages about each old tax entry stay.
    std::function<void(const QString& reason)> OnTaxRefused;

    // The number DoBeforeInsert works out for the row DoAfterInsert is about to fill; one for
    // every contract table, written and read within one insert.
    static inline QString PendingContractNo;

    // ---- Kind and range -------------------------------------------------------------------------
    QORContractType GetContractType() const { return contractType_; }
    // Also names the table for the three contract kinds; call it while the table is closed.
    void SetContractType(QORContractType type);
    void SetFilterDatesFrom(TDateTime date) { FilterDatesFrom = date; }
    void SetFilterDatesTo(TDateTime date) { FilterDatesTo = date; }
    // Whether the current row's sale date lies within the bounds that are set (both included).
    bool DateInRange();

    // ---- Contract fields ------------------------------------------------------------------------
    TFloatField* GetContractAmount();
    TFloatField* GetContractDue();
    // "<ContractNo> (<name>)".
    QString ContractAndName();
    // The number of a contract inserted now: the case number, the greatest number in view moved
    // on by one letter, or "Std" and a new ID for standard-service contracts.
    QString GetNewContractNo();

    // ---- Payor, location and director -------------------------------------------------------------
    // Adds a "Payor" link row of this contract for the payor table's current row.
    void AddPayor(QORErTable* links, QORTable* payors, const QString& relationship);
    // Fills the current link row for the payor; does not post.
    void SetPayor(QORErTable* links, QORTable* payors, const QString& relationship);
    // The place's or professional's current row becomes the contract's; does not post.
    void SetLocation(QORTable* places);
    void SetDirector(QORTable* professionals);
    // Moves every contract of one place or director to the current row of the table given.
    // False when a contract's post failed (that change is cancelled and the run stops); an
    // old ID equal to the new one, or no current row to move to, does nothing.
    bool ChangeLocation(int oldId, QORTable* places, QWidget* log);
    bool ChangeDirector(int oldId, QORTable* professionals, QWidget* log);

    // ---- Transactions and totals lists -------------------------------------------------------------
    // Ties the transaction table's current row to this contract.
    void SetToThisContract(QORArXactionTable* xactions);
    // Inserts a row tied to this contract and leaves it in insert state; false for no table.
    bool AddTransaction(QORArXactionTable* xactions);
    // A line filled from the sale-code list, posted, then the totals recomputed. A line that
    // lacks its sale code, amount or date is not stored: the insert is cancelled and reported,
    // and the result is false.
    bool AddTransaction(QORArXactionTable* xactions, const QString& saleCode, Currency amount, TDateTime date);
    // As above with the code and description written as given.
    bool AddTransaction(QORArXactionTable* xactions, const QString& saleCode, const QString& description,
                        Currency amount, TDateTime date);
    // Nothing for an amount of 0.00.
    bool AddTransactionNonZero(QORArXactionTable* xactions, const QString& saleCode, const QString& description,
                               Currency amount, TDateTime date);
    // Copies every row of one transaction table into another, tied to this contract; without
    // keepDates the copies take this contract's sale date.
    void CopyXactions(QORArXactionTable* from, QORArXactionTable* to, bool keepDates);
    // A new contract whose number is the transaction's contract number.
    void CreateContract(QORArXactionTable* xactions);
    void Reorder();
    void AddToReport(QORTable* table);
    // Fills the three totals lists from the open transaction table; false, with the lists
    // untouched, when totals are switched off or the table is missing or closed.
    bool FillTotalLists(QORArXactionTable* xactions, TDateTime date1, TDateTime date2);
    // A sale-code prefix's amount or cost dated after date 1 up to date 2.
    Currency Date2Date1Amount(const QString& saleCode);
    Currency Date2Date1Cost(const QString& saleCode);
    // Writes Date2Date1Amount into the field named by the code without its hyphen ("TX-01" ->
    // TX01), Date2Date1Cost into the field named as given; nothing when the field is missing.
    void FillDate2Date1Amount(const QString& saleCode);
    void FillDate2Date1Cost(const QString& name);

    // ---- Sales tax ---------------------------------------------------------------------------------
    // Replaces the contract's unposted tax entries ("TX-01", "TX-02") by entries dated `date`
    // computed from its taxable lines, less the tax already posted under each code. False when
    // the tax could not be worked out (no current contract, a field missing, an entry that could
    // not be stored), said to the user, with the tax entries as they were. What it finds (a posted
    // tax entry, once however many there are; each entry it removes) is told once the outermost
    // transaction is committed, never while one is open (HeldNotices).
    bool CalculateTax(QORArXactionTable* xactions, TDateTime date);

    // ---- Number, sale date and IDs -------------------------------------------------------------------
    // New number and sale date for the current contract, carried into its on-contract
    // transactions and its link rows. False after a report when the contract or a row that
    // refers to it refused them.
    bool ChangeContractNoSaleDate(const QString& newContractNo, TDateTime newSaleDate);
    // Shifts the contract, location, director and deceased IDs of every row by the offset;
    // empty and zero references stay as they are.
    void ChangeIDs(int offset);

    // ---- Hooks of the derived tables ----------------------------------------------------------------
    virtual QORArXactionTable* LinkXactionTable(QORArXactionTable* xactions);
    virtual void UpdateFrom(QORTable* table);
    virtual bool UpdateFrom(QORTable* table, int id);
    // The link row's person becomes the contract's location or director (CopyLinkPerson).
    virtual void UpdateLocation(QORErTable* links);
    virtual void UpdateDirector(QORErTable* links);
    // "<Location> : <LocationID>" and "<Director> : <DirectorID>" (NamePlusID).
    virtual QString LocationPlusID();
    virtual QString DirectorPlusID();
    // A new, unopened transaction table of this table's kind, owned by this table.
    virtual QORArXactionTable* MakeXactionTable();
    virtual void CalculateTotals(QORArXactionTable* xactions, TDateTime date1, TDateTime date2);
    virtual void CalculateTotals(TDateTime date1, TDateTime date2);

    struct TaxFields;

    // Switching the filter on starts a new run of the derived tables' row filters.
    void SetFiltered(bool filtered) override;
    // A new contract is posted under the database's write lock, so that the check of its drawn
    // number and the row itself land together.
    void Post() override;

protected:
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoBeforeInsert() override;
    void DoAfterInsert() override;
    void DoBeforePost() override;

    // The link row's person into one ID and name field pair of the current row; the base
    // table copies nothing.
    virtual void CopyLinkPerson(QORErTable* links, const QString& idField, const QString& nameField);
    // One name field and its ID field as "<name> : <id>"; empty on the base table.
    virtual QString NamePlusID(const QString& nameField, const QString& idField);
    // "<name> : <id>" of the two fields, both looked up with FindFieldMsg, by their display
    // texts or their stored texts.
    QString JoinNameAndID(const QString& nameField, const QString& idField, bool displayText);

    // A totals field of the contract row and how the figures of all transactions fill it.
    using TotalsWriter = std::function<void(TField* field, const ArTotals& totals)>;
    struct TotalsField {
        const char* name;
        TotalsWriter write;
    };
    static TotalsWriter TotalsMoney(Currency ArTotals::*sum);
    static TotalsWriter TotalsDate(TDateTime ArTotals::*date);  // empty for no date
    static TotalsWriter TotalsFlag(bool ArTotals::*flag);
    // What the derived tables' CalculateTotals share: every field is looked up (a missing one
    // is reported), the transactions are read (the table opened when closed) and the fields are
    // written into the current row, which is left in edit state. Nothing is written when a
    // field is missing or the transactions cannot be read: the lists would still hold the
    // figures of the contract read before.
    void WriteTotals(QORArXactionTable* xactions, TDateTime date1, TDateTime date2,
                     std::initializer_list<TotalsField> fields);

    // Whether the derived table's row filter has checked its fields in this run: a missing
    // field is reported on the first row only, until the filter is switched on again or the
    // table reopens.
    bool filterFieldsChecked_ = false;

private:
    void ShowTaxRatesAsPercent();
    // Moves every contract whose ID field holds oldId to the source's current row.
    bool MoveContracts(int oldId, QORTable* source, QWidget* log, bool location);
    // Edits and posts the current row with its references shifted.
    void ShiftIds(int offset);
    // A changed number (and sale date) into the on-contract transactions and the link rows.
    // False after a row refused (reported; the caller undoes the rest).
    // Counts in corrected the lines sent to bookkeeping that were corrected rather than rewritten.
    bool CarryIntoXactions(const QString& newContractNo, TDateTime oldSaleDate, TDateTime newSaleDate, int& sent);
    bool CarryIntoLinks(const QString& newContractNo);
    // The tax settings of the current row; false after a missing field was reported.
    bool ReadTaxSettings(qor::SalesTaxSettings& settings);
    // A field the tax step reads; null after its absence was reported.
    TField* TaxField(QORTable* table, const QString& name);
    // Tells the person the sentence, or hands OnTaxRefused the reason.
    void RefuseTax(const QString& sentence, const QString& reason);
    // The unposted tax entries deleted and the new ones stored; false after a step failed (it
    // has been reported).
    bool ReplaceTaxEntries(QORArXactionTable* xactions, const TaxFields& fields,
                           const qor::SalesTaxSettings& settings, TDateTime date);
    // A tax entry of the code and amount, filled from its entry of the sale-code list (none when
    // it is not listed); nothing for 0.00. False when it was not stored.
    bool AddTaxEntry(QORArXactionTable* xactions, const QString& saleCode,
                     const SaleCodeEntry* listed, Currency amount, TDateTime date);

    // Fields go when the table closes; the guarded pointers then read null and are looked up again.
    // Another workstation may have stored the number drawn for this insert since: the contract
    // then takes the next free one.
    void DrawFreeNumberIfTaken();

    QString drawnNumber_;  // the number DoAfterInsert gave the row being inserted
    QPointer<TFloatField> amountField_;
    QPointer<TFloatField> dueField_;
    QORContractType contractType_ = IsAtneed;
};

namespace qor {
// Whether a date has a whole-day part: 0 (and any time alone) stands for no date.
bool IsDated(TDateTime date);
// The contract number that follows the greatest one in view: "A" appended after a digit or a
// "Z", otherwise the last character moved on by one code.
QString NextContractNo(const QString& greatest);
}  // namespace qor

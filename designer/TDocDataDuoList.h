#pragma once
// A two-column list with the options of a receivables-transaction table: the sale-code classes
// it includes, a sale-code filter, and a total line of the right column's amounts.
#include "designer/TDocLoopList.h"
#include "platform/rtl/Currency.h"
#include "records/QORArXactionTable.h"

class TDocDataDuoList : public TDocLoopList {
    Q_OBJECT
    Q_PROPERTY(bool ArList MEMBER ArList)
    Q_PROPERTY(QString SalesCodeFilter READ SalesCodeFilter WRITE SetSalesCodeFilter)
    Q_PROPERTY(bool IncludeFilter MEMBER IncludeFilter)
    Q_PROPERTY(bool IncludeList MEMBER IncludeList)
    Q_PROPERTY(bool IncludePN MEMBER IncludePN)
    Q_PROPERTY(bool IncludePM MEMBER IncludePM)
    Q_PROPERTY(bool IncludePY MEMBER IncludePY)
    Q_PROPERTY(bool IncludeSS MEMBER IncludeSS)
    Q_PROPERTY(bool IncludeSA MEMBER IncludeSA)
    Q_PROPERTY(bool IncludeSU MEMBER IncludeSU)
    Q_PROPERTY(bool IncludeSP MEMBER IncludeSP)
    Q_PROPERTY(bool IncludeCA MEMBER IncludeCA)
    Q_PROPERTY(bool IncludeCE MEMBER IncludeCE)
    Q_PROPERTY(bool IncludeME MEMBER IncludeME)
    Q_PROPERTY(bool IncludeAD MEMBER IncludeAD)
    Q_PROPERTY(bool IncludeDI MEMBER IncludeDI)
    Q_PROPERTY(bool IncludeTX MEMBER IncludeTX)
    Q_PROPERTY(bool IncludeOther MEMBER IncludeOther)
    Q_PROPERTY(bool IncludeTotal MEMBER IncludeTotal)
    Q_PROPERTY(bool UseNA MEMBER UseNA)
    Q_PROPERTY(QString TotalLabel MEMBER TotalLabel)
    Q_PROPERTY(bool OneLinePerSaleCode MEMBER OneLinePerSaleCode)
    Q_PROPERTY(QORArXactionTable::QORAccountPart AccountPart MEMBER AccountPart)
    Q_PROPERTY(QORArXactionTable::QORLineKind LineKind MEMBER LineKind)
public:
    explicit TDocDataDuoList(QObject* owner = nullptr) : TDocLoopList(owner) {}

    // The records whose lines print, counted from the first; skipped records count too.
    static constexpr int MaxRecords = 40;

    bool ArList = false;
    bool IncludeFilter = false;
    bool IncludeList = false;
    bool IncludePN = false, IncludePM = false, IncludePY = false, IncludeSS = false, IncludeSA = false,
         IncludeSU = false, IncludeSP = false, IncludeCA = false, IncludeCE = false, IncludeME = false,
         IncludeAD = false, IncludeDI = false, IncludeTX = false;
    // The lines whose sale code is of none of those classes. A list that names no class takes
    // them anyway: they are all it can print.
    bool IncludeOther = false;
    bool IncludeTotal = false;
    bool UseNA = false;
    QString TotalLabel;
    // The records of one sale code make one line: the first one's, with the amount of them all,
    // as a family reads its tax, not one line for each time the tax was worked out.
    bool OneLinePerSaleCode = false;
    // The part of the contract's account whose lines the list takes, as the transaction table
    // tells them apart: a statement shows the contract as sold, the charges added after it and
    // the payments each under a heading of its own. Every line by default. A list of one part
    // prints and totals the amounts as the account counts them (SignedAmount).
    QORArXactionTable::QORAccountPart AccountPart = QORArXactionTable::AnyAccountPart;
    // The kind of charge whose lines the list takes, by the transaction table's own rule
    // (LineKindOf), so that a statement's sections are the contract report's whatever letter case
    // a code was typed in. Every kind by default.
    QORArXactionTable::QORLineKind LineKind = QORArXactionTable::AnyLineKind;

    QString SalesCodeFilter() const { return salesCodeFilter_; }
    void SetSalesCodeFilter(const QString& filter) { salesCodeFilter_ = filter.toUpper(); }

    // Whether a record with this sale code makes a line (kind, classes and filter). The code's
    // letters count in either case, as the filter is kept in upper case.
    bool Includes(const QString& saleCode) const;
    // Whether the loop table's current record makes a line: its part of the account, its sale
    // code.
    bool Includes(QORArXactionTable& lines, const QString& saleCode) const;

    void SetControlsOn(bool) override {}
    // The right button opens "Two Column List Properties".
    void RightClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void Print(TBaseReport* report, PrintWhatStuff what) override;

protected:
    QString NotShownText(int count) const override;

private:
    // The class part of Includes: a list that names classes takes those, and the lines of no
    // class only when it names them too, so that such a line prints in one list, not in each.
    bool TakesClassOf(const QString& saleCode) const;
    // The lines a print collects, and how many records' lines it leaves out.
    struct ListLines {
        bool byCode = false;
        std::vector<ListEntry> entries;
        std::vector<QString> codes;    // per entry
        std::vector<Currency> sums;    // per entry
        std::vector<QString> unshownCodes;  // one line each, by code
        int unshown = 0;
    };
    // amountAsCounted: the record's amount prints as the account counts it, not as stored.
    void AddLine(ListLines& lines, const QString& code, Currency amount, bool lineAllowed,
                 bool amountAsCounted) const;
    // An amount of several records, as the right column shows one.
    QString FormatAmount(Currency amount) const;
    // The check that fails first, as its message; empty when the list can print.
    QString CheckMessage() const;
    void PrintTotal(TBaseReport* report, Currency total);
    // The transaction options as flag property name and the dialog's class box.
    void LoadTransactionOptions(TDocDataDuoListForm& form) const;
    void StoreTransactionOptions(const TDocDataDuoListForm& form);

    QString salesCodeFilter_;
};

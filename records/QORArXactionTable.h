#pragma once
// The transaction lines of every contract kind (at-need, preneed, standard service) and the
// stock list, one class over all of them: the contract type picks the table. A new line is
// filled from the sale-code list; IDs, amounts and sort order are normalised before each post;
// the table answers the sale-code class and subclass of the current line and sums its rows.
//
// A sale code is two letters, a hyphen and two digits ("TX-01"): the first letter is its class,
// the first two its subclass, read in either letter case. "PN" lines count against the balance; "PM" lines are
// left out of aged balances.
#include "data/QORTable.h"
#include "records/ContractTypes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/TDateTime.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
// The bookkeeping export's kinds and its working state belong to the posting run.
enum QORBookkeepingType : int;
namespace qor {
class BookkeepingRun;
}

// What a line takes from the sale-code list for one code.
struct SaleCodeEntry {
    QString code;
    QString description;
    bool taxable1 = false;
    bool taxable2 = false;
    double sortOrder = 0;
};

class QORArXactionTable : public QORTable {
    Q_OBJECT
    Q_PROPERTY(QORContractTypeEnum::QORContractType ContractType READ GetContractType WRITE SetContractType)
    Q_PROPERTY(QString DefaultCode MEMBER DefaultCode)
    Q_PROPERTY(bool DefaultOnContract MEMBER DefaultOnContract)
    Q_PROPERTY(bool IncludePY MEMBER IncludePY)
    Q_PROPERTY(bool IncludePN MEMBER IncludePN)
public:
    explicit QORArXactionTable(QObject* owner = nullptr);
    ~QORArXactionTable() override;

    // The parts of a contract's account that the family's papers show apart, decided by one
    // rule from the line's sale code and OnContract, the same rule the contract's stored totals
    // follow:
    //   "PM" lines, on the contract or off it: MemoPart, in no total and on no paper's sections;
    //   any other line on the contract: SoldPart, the contract as sold (its contract amount);
    //   off the contract, a code of the payments' class (beginning with "P"): PaymentPart;
    //   off the contract, any other code: AdditionalPart, a charge added after the sale.
    // Every line of a part but MemoPart counts in the balance with its signed amount: "PN"
    // (preneed funding applied) negated, every other code as stored. AnyAccountPart stands for
    // every line.
    enum QORAccountPart : int { AnyAccountPart, SoldPart, AdditionalPart, PaymentPart, MemoPart };
    Q_ENUM(QORAccountPart)

    // The rule on a sale code as stored (its class and subclass in either letter case).
    static QORAccountPart AccountPartOf(const QString& saleCode, bool onContract);
    // Whether a line of that code counts in the balance and the contract amount at all.
    static bool CountsInBalance(const QString& saleCode);
    // What a line of that code and stored amount adds to the balance (and, on the contract, to
    // the contract amount); 0 for a line that does not count.
    static Currency SignedAmount(const QString& saleCode, Currency amount);
    // The same as an SQL expression over a transaction table's own columns.
    static QString SignedAmountExpression(const QString& saleCodeColumn, const QString& amountColumn);

    // The kinds of charge the family's papers print the contract as sold under, in the order
    // they print them, decided by one rule from the sale code's letters in either case, as the
    // account parts are: a code of the services' class ("S") is a service, "ME" merchandise, "CA"
    // a cash advance, "TX" a tax, any other code (an empty one too) one of the other charges.
    // AnyLineKind stands for every line.
    enum QORLineKind : int { AnyLineKind, ServicesKind, MerchandiseKind, CashAdvancesKind, TaxesKind, OtherKind };
    Q_ENUM(QORLineKind)
    static QORLineKind LineKindOf(const QString& saleCode);
    // "Services", "Merchandise", "Cash advances", "Taxes", "Other charges"; empty for AnyLineKind.
    static QString LineKindName(QORLineKind kind);
    // The same rule as an SQL expression over a sale-code column: the kind's number, so that
    // lines ordered by it come in the papers' order.
    static QString LineKindExpression(const QString& saleCodeColumn);

    // ---- Set-up ------------------------------------------------------------------------------
    QORContractType GetContractType() const { return contractType_; }
    // Also sets the table name from the type; call it while the table is closed.
    void SetContractType(QORContractType type);

    QString DefaultCode;             // the sale code every new row receives
    bool DefaultOnContract = false;  // stored with the component only
    bool IncludePY = true;           // stored with the component only
    bool IncludePN = false;          // stored with the component only
    QString PostingFileName;         // the file the posting run writes; set by the owner
    // A line is stored as it stands, on every path that writes it. What bookkeeping holds of a
    // line sent to it (Posted) is recorded apart (records/BookkeepingHeld.h): a change of what the
    // export sends (amount, cost, sale code, date, contract number, description) makes the line
    // due again (Posted false), and the next posting run sends the difference; a deleted line's
    // reversal goes with the next run.

    // ---- Editor hooks (forms of the editors' layer) ------------------------------------------
    int FormEdit(const QString& caption) override;
    // Inserts a row, then shows the editor on it.
    int FormInsert(const QString& caption) override;
    // The editor on a new row of that date and sale code; its modal result.
    virtual int FormInsert(TDateTime date, const QString& saleCode, const QString& caption);

    // ---- Sale code of the current row --------------------------------------------------------
    QString SalesClass();
    QString SalesSubClass();
    bool IsSaleCode(const QString& prefix);
    Currency SalesClassAmount(const QString& saleClass);
    Currency SalesSubClassAmount(const QString& subClass);
    Currency SaleCodeAmount(const QString& code);
    bool IsTrustFunding();
    bool IsInsuranceFunding();
    bool IsContractFunding();
    void SaleCodeClassGetText(TField* sender, QString& text, bool displayText);
    void SaleCodeSubclassGetText(TField* sender, QString& text, bool displayText);

    // ---- Row operations ----------------------------------------------------------------------
    // Fills the current row (in edit or insert state) from the sale-code list; false when the
    // code is not listed or a needed field is missing, the row then unchanged.
    bool ResetSaleCode(const QString& saleCode);
    // The list's entries for those codes, read in one exchange, in the order asked; none for a
    // code not listed (or when the list cannot be read).
    std::vector<std::optional<SaleCodeEntry>> LookUpSaleCodes(const QStringList& codes);
    // Fills the current row from an entry looked up; false when a needed field is missing.
    bool ResetSaleCode(const SaleCodeEntry& entry);
    // Copies the contract's IDs (and its sale date into an empty Date) into the current row,
    // left in edit state for the caller to post.
    void UpdateFromContract(QORTable* contract);
    TField* GetDescription1();
    TField* GetTaxable1();
    TField* GetTaxable2();
    TField* GetPosted();
    TField* GetOnContractField();
    bool GetOnContract();
    void SetOnContract(bool onContract);
    // The part of the account the current row is in (never AnyAccountPart).
    QORAccountPart AccountPart();
    // The current row's signed amount (SignedAmount); 0 without an Amount field.
    Currency SignedAmount();
    // The same rule as an SQL condition on a transaction table's own columns: the rows of that
    // part (every row for AnyAccountPart).
    static QString AccountPartCondition(QORAccountPart part);
    // What a delete of the current line does when it was sent to bookkeeping, for the question
    // before it; empty for a line not sent.
    QString PostedLineDeletion();
    // Whether bookkeeping holds an entry of the current line that no posting run has replaced since
    // the line changed: its record of what was sent. One exchange.
    bool HeldOfBookkeeping();
    // Sets Posted; a row this call put into edit is posted, a row the caller edits stays so.
    void MarkPosting(bool posted);
    void RangeOnIDDate(const QString& id) {}

    // ---- Whole-table operations (rows as index, range and filter present them) ---------------
    // The balance: "PN" rows subtract, every other row adds.
    Currency GetTotal();
    // The balance of the rows dated on or before the date, "PM" rows left out.
    Currency AgedBalance(TDateTime date);
    // Gives every row without a date the date.
    void DefaultEmptyDates(TDateTime date);
    // Sort orders 10, 20, 30 ... in the current order; all rows or, when one refuses, none
    // (reported).
    void Reorder();
    // Adds the delta to the contract ID and the deceased ID of every row that has one above 0.
    void ChangeIDs(int delta);

    // ---- Posting to the bookkeeping files (the posting run's unit) ---------------------------
    // A line as a posting run exported it.
    struct ExportedLine {
        int64_t rowId = 0;
        QString contractNo;
        QString saleCode;
        TDateTime date = 0;
        Currency amount;
        Currency cost;
        QString description;
    };
    // What marking exported lines found: lines marked, and lines changed, posted by another run
    // or deleted since they were exported.
    struct MarkOutcome {
        int marked = 0;
        int changed = 0;
        int postedElsewhere = 0;
        int deleted = 0;
        bool AllMarked() const { return changed == 0 && postedElsewhere == 0 && deleted == 0; }
    };
    // Marks the lines posted in one step, each only while it is unposted and stands as it was
    // exported. Every line is marked when the outcome says so; otherwise the caller's
    // transaction must be rolled back, as some were. Raises the engine's error.
    MarkOutcome MarkExported(const std::vector<ExportedLine>& lines);
    void PostUntil(TDateTime date, QORBookkeepingType type);
    void ResetPosting(TDateTime date);
    bool FindBKTranslation(QORTable* translation, int location, const QString& saleCode);
    void CMSHeaderLine(QORTable* contract);
    void CMSDetailLine(const QString& account, const QString& side, Currency amount);
    void CMSTotalLine(int location, TDateTime batchDate, Currency total);
    void BWPriceDetailLine() {}
    void BWCostDetailLine() {}

protected:
    int64_t InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) override;
    void InternalDelete(const qor::db::Row& record) override;
    UpdateGuard GuardOfUpdate() override;
    void DoAfterInsert() override;
    void DoAfterOpen() override;
    void DoBeforeOpen() override;
    void DoBeforeClose() override;
    void DoBeforePost() override;

private:
    // Whether the edit changes what the export sends of a line (sent or not).
    bool ChangesWhatIsExported();
    // What the write of an edit does to the record of what bookkeeping holds: record the line's
    // stored values first (capture), take the record out (forget), and leave the line due.
    struct HeldChange {
        bool capture = false;
        bool forget = false;
        bool due = false;
    };
    HeldChange HeldChangeOfEdit();
    int64_t WriteLine(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed);
    bool RewriteRow(const std::function<void()>& change);
    TField* Cached(TField*& cache, const QString& name);
    QString SaleCodeText();
    bool HasFunding(const char* digits);
    void NormaliseId();
    void RoundMoney(const QString& fieldName);
    void NormaliseSortOrder();

    friend class qor::BookkeepingRun;
    qor::BookkeepingRun* postingRun_ = nullptr;  // the posting run's working state while it runs
    bool heldKeptByCaller_ = false;  // ResetPosting writes the record of what bookkeeping holds itself
    QORContractType contractType_ = IsAtneed;
    TField* description1_ = nullptr;  // cached fields, not owned
    TField* onContract_ = nullptr;
    TField* posted_ = nullptr;
    TField* taxable1_ = nullptr;
    TField* taxable2_ = nullptr;
};

// A sort order as stored: FormatFloat with "000.0".
QString SortOrderText(double sortOrder);

// Checks the Stock table's "Stock" index and rebuilds it case-insensitive on the Stock field.
void UpgradeStock(QWidget* log);

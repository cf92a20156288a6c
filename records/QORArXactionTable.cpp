#include "records/QORArXactionTable.h"
#include "data/AdminTransaction.h"
#include "data/Datafiles.h"
#include "data/QorAdsConnection.h"
#include "data/SaveActive.h"
#include "data/TableForms.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qormoney.h"
#include "foundation/Qorstatus.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TDateField.h"
#include "platform/db/TFloatField.h"
#include "platform/db/TIndexDefs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/UiServices.h"
#include "records/BookkeepingHeld.h"
#include "records/UpgradeTables.h"
#include <cmath>
#include <functional>
#include <utility>
#include <memory>
#include <unordered_map>

namespace Qorarxactiontable {
void Register() { qor::RegisterComponents<QORArXactionTable>(qor::palette::Tables); }
}  // namespace Qorarxactiontable
QOR_REGISTER_UNIT(Qorarxactiontable::Register);

namespace {

const QString kSaleCode = QStringLiteral("SaleCode");
const QString kSortOrder = QStringLiteral("SortOrder");
const QString kDate = QStringLiteral("Date");
const QString kTransactionEditor = QStringLiteral("TArXactionEdit");

TDateTime Today() { return std::floor(qor::ui().Now()); }

}  // namespace

QString SortOrderText(double sortOrder) { return FormatFloat("000.0", sortOrder); }

QORArXactionTable::QORArXactionTable(QObject* owner) : QORTable(owner) {
    if (TableName().isEmpty()) SetTableName(AsDataFile("AnXactions"));
    SetContractType(IsAtneed);
    SaleDateFieldName = kDate;
    ContractIDFieldName = QStringLiteral("ID");
    IDFieldName = QStringLiteral("ID");
    PrefixFirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    FirstMiddleLastFieldName = QStringLiteral("DeceasedName");
    LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
    DeceasedNameFieldName = QStringLiteral("DeceasedName");
    AmountFieldName = QStringLiteral("Amount");
}

QORArXactionTable::~QORArXactionTable() = default;

void QORArXactionTable::SetContractType(QORContractType type) {
    contractType_ = type;
    const QString name = XactionTableName(type);
    if (!name.isEmpty()) SetTableName(name);
}

// ---- Editor hooks ------------------------------------------------------------------------------

int QORArXactionTable::FormEdit(const QString& caption) {
    return qor::ShowTableForm(kTransactionEditor, *this, caption);
}

int QORArXactionTable::FormInsert(const QString& caption) {
    Insert();
    return FormEdit(caption);
}

int QORArXactionTable::FormInsert(TDateTime date, const QString& saleCode, const QString& caption) {
    Insert();
    if (TField* field = FindField(kDate)) field->SetAsDateTime(date);
    const QString code = saleCode.isEmpty() ? QStringLiteral("SS-01") : saleCode;
    if (TField* field = FindField(kSaleCode)) field->SetAsString(code);
    ResetSaleCode(code);
    return FormEdit(caption);
}

// ---- Sale code of the current row --------------------------------------------------------------

QString QORArXactionTable::SaleCodeText() {
    const TField* code = GetSaleCode();
    return code ? code->DisplayText() : QString();
}

QString QORArXactionTable::SalesClass() { return SaleCodeText().left(1).toUpper(); }
QString QORArXactionTable::SalesSubClass() { return SaleCodeText().left(2).toUpper(); }

bool QORArXactionTable::IsSaleCode(const QString& prefix) {
    if (!GetSaleCode()) return false;
    return SaleCodeText().toUpper().startsWith(prefix.toUpper());
}

Currency QORArXactionTable::SalesClassAmount(const QString& saleClass) {
    const TField* amount = GetAmount();
    return amount && SalesClass() == saleClass ? amount->AsCurrency() : Currency();
}

Currency QORArXactionTable::SalesSubClassAmount(const QString& subClass) {
    const TField* amount = GetAmount();
    return amount && SalesSubClass() == subClass ? amount->AsCurrency() : Currency();
}

Currency QORArXactionTable::SaleCodeAmount(const QString& code) {
    const TField* amount = GetAmount();
    return amount && SaleCodeText() == code ? amount->AsCurrency() : Currency();
}

// "PN" codes name their funding by the first digit, compared as stored.
bool QORArXactionTable::HasFunding(const char* digits) {
    const QString code = SaleCodeText();
    return code.size() >= 4 && code.startsWith(QLatin1String("PN")) && QLatin1String(digits).contains(code[3]);
}

bool QORArXactionTable::IsTrustFunding() { return HasFunding("0123"); }
bool QORArXactionTable::IsInsuranceFunding() { return HasFunding("56"); }
bool QORArXactionTable::IsContractFunding() { return HasFunding("7"); }

void QORArXactionTable::SaleCodeClassGetText(TField*, QString& text, bool) { text = SalesClass(); }
void QORArXactionTable::SaleCodeSubclassGetText(TField*, QString& text, bool) { text = SalesSubClass(); }

// ---- Row operations ----------------------------------------------------------------------------

TField* QORArXactionTable::Cached(TField*& cache, const QString& name) {
    if (!cache) cache = FindFieldMsg(name);
    return cache;
}

TField* QORArXactionTable::GetDescription1() { return Cached(description1_, QStringLiteral("Description1")); }
TField* QORArXactionTable::GetTaxable1() { return Cached(taxable1_, QStringLiteral("Taxable1")); }
TField* QORArXactionTable::GetTaxable2() { return Cached(taxable2_, QStringLiteral("Taxable2")); }
TField* QORArXactionTable::GetPosted() { return Cached(posted_, QStringLiteral("Posted")); }
TField* QORArXactionTable::GetOnContractField() { return Cached(onContract_, QStringLiteral("OnContract")); }

bool QORArXactionTable::GetOnContract() {
    const TField* field = FindField(QStringLiteral("OnContract"));
    return field && field->AsBoolean();
}

namespace {
// The sale-code class of the payments; a payment on the contract is part of the contract as sold.
constexpr char kPaymentClass[] = "P";
// Preneed funding applied: it counts against the balance whatever sign it is stored with.
constexpr char kFundingSubClass[] = "PN";
// Memo lines: recorded with the contract, counted in none of its totals.
constexpr char kMemoSubClass[] = "PM";

QString SubClassOf(const QString& saleCode) { return saleCode.left(2).toUpper(); }

// The SQL condition that the upper-cased sale-code column begins with the prefix.
QString CodeBeginsWith(const QString& saleCodeColumn, const char* prefix) {
    return QStringLiteral("upper(coalesce(%1, '')) like '%2%'").arg(saleCodeColumn, QLatin1String(prefix));
}
}  // namespace

QORArXactionTable::QORAccountPart QORArXactionTable::AccountPartOf(const QString& saleCode, bool onContract) {
    if (!CountsInBalance(saleCode)) return MemoPart;
    if (onContract) return SoldPart;
    return saleCode.left(1).toUpper() == QLatin1String(kPaymentClass) ? PaymentPart : AdditionalPart;
}

bool QORArXactionTable::CountsInBalance(const QString& saleCode) {
    return SubClassOf(saleCode) != QLatin1String(kMemoSubClass);
}

Currency QORArXactionTable::SignedAmount(const QString& saleCode, Currency amount) {
    if (!CountsInBalance(saleCode)) return Currency();
    return SubClassOf(saleCode) == QLatin1String(kFundingSubClass) ? -amount : amount;
}

QString QORArXactionTable::SignedAmountExpression(const QString& saleCodeColumn, const QString& amountColumn) {
    return QStringLiteral("(case when %1 then 0 when %2 then -%3 else %3 end)")
        .arg(CodeBeginsWith(saleCodeColumn, kMemoSubClass), CodeBeginsWith(saleCodeColumn, kFundingSubClass),
             amountColumn);
}

namespace {
// The kinds of the contract as sold by the letters their codes begin with, in the papers' order.
const struct {
    const char* prefix;
    QORArXactionTable::QORLineKind kind;
    const char* name;
} kLineKinds[] = {
    {"S", QORArXactionTable::ServicesKind, "Services"},
    {"ME", QORArXactionTable::MerchandiseKind, "Merchandise"},
    {"CA", QORArXactionTable::CashAdvancesKind, "Cash advances"},
    {"TX", QORArXactionTable::TaxesKind, "Taxes"},
};
}  // namespace

QORArXactionTable::QORLineKind QORArXactionTable::LineKindOf(const QString& saleCode) {
    const QString code = saleCode.toUpper();
    for (const auto& kind : kLineKinds)
        if (code.startsWith(QLatin1String(kind.prefix))) return kind.kind;
    return OtherKind;
}

QString QORArXactionTable::LineKindName(QORLineKind kind) {
    for (const auto& listed : kLineKinds)
        if (listed.kind == kind) return QString::fromLatin1(listed.name);
    return kind == OtherKind ? QStringLiteral("Other charges") : QString();
}

QString QORArXactionTable::LineKindExpression(const QString& saleCodeColumn) {
    QString expression = QStringLiteral("(case");
    for (const auto& kind : kLineKinds)
        expression += QStringLiteral(" when %1 then %2").arg(CodeBeginsWith(saleCodeColumn, kind.prefix)).arg(int(kind.kind));
    return expression + QStringLiteral(" else %1 end)").arg(int(OtherKind));
}

QORArXactionTable::QORAccountPart QORArXactionTable::AccountPart() {
    return AccountPartOf(SaleCodeText(), GetOnContract());
}

Currency QORArXactionTable::SignedAmount() {
    const TField* amount = GetAmount();
    return amount ? SignedAmount(SaleCodeText(), amount->AsCurrency()) : Currency();
}

QString QORArXactionTable::AccountPartCondition(QORAccountPart part) {
    const QString saleCode = QStringLiteral("SaleCode");
    const QString memo = CodeBeginsWith(saleCode, kMemoSubClass);
    const QString onContract = QStringLiteral("coalesce(OnContract, False) = True");
    const QString payment = CodeBeginsWith(saleCode, kPaymentClass);
    switch (part) {
    case MemoPart: return memo;
    case SoldPart: return QStringLiteral("not (%1) and %2").arg(memo, onContract);
    case PaymentPart: return QStringLiteral("not (%1) and not (%2) and %3").arg(memo, onContract, payment);
    case AdditionalPart: return QStringLiteral("not (%1) and not (%2) and not (%3)").arg(memo, onContract, payment);
    case AnyAccountPart: break;
    }
    return {};
}

void QORArXactionTable::SetOnContract(bool onContract) {
    TField* field = FindField(QStringLiteral("OnContract"));
    if (!field) return;
    Edit();
    field->SetAsBoolean(onContract);
}

void QORArXactionTable::MarkPosting(bool posted) {
    TField* field = GetPosted();
    if (!field) return;
    const bool started = !IsPostable();
    Edit();
    field->SetAsBoolean(posted);
    if (started) Post();
}

bool QORArXactionTable::ResetSaleCode(const QString& saleCode) {
    const std::optional<SaleCodeEntry> listed = LookUpSaleCodes({saleCode}).front();
    return listed && ResetSaleCode(*listed);
}

bool QORArXactionTable::ResetSaleCode(const SaleCodeEntry& entry) {
    TField* code = FindFieldMsg(kSaleCode);
    TField* description1 = FindFieldMsg(QStringLiteral("Description1"));
    TField* taxable1 = FindFieldMsg(QStringLiteral("Taxable1"));
    TField* taxable2 = FindFieldMsg(QStringLiteral("Taxable2"));
    TField* sortOrder = FindFieldMsg(kSortOrder);
    if (!code || !description1 || !taxable1 || !taxable2 || !sortOrder) return false;

    code->SetAsString(entry.code);
    description1->SetAsString(entry.description);
    for (const char* name : {"Description2", "Description3", "Description4", "Detail", "Cost", "Vendor"})
        if (TField* field = FindFieldMsg(QString::fromLatin1(name))) field->Clear();
    taxable1->SetAsBoolean(entry.taxable1);
    taxable2->SetAsBoolean(entry.taxable2);
    sortOrder->SetAsString(SortOrderText(std::round(entry.sortOrder)));
    return true;
}

// At a branch office each read of the list waits on the link: the codes asked for come back
// together, in the one exchange that opens the list on them.
std::vector<std::optional<SaleCodeEntry>> QORArXactionTable::LookUpSaleCodes(const QStringList& codes) {
    std::vector<std::optional<SaleCodeEntry>> found(codes.size());
    if (codes.isEmpty()) return found;
    auto list = std::make_unique<QORTable>(this);
    list->SetTableName(AsDataFile("salecodes"));
    list->SetIndexName(QStringLiteral("SaleCode"));
    list->AutoCreateFields = false;
    QStringList wanted;
    for (const QString& code : codes) wanted << kSaleCode + QStringLiteral(" = ") + qor::db::QuoteSqlText(code);
    list->SetFilterText(wanted.join(QStringLiteral(" or ")));
    list->SetFiltered(true);
    if (!list->Open()) return found;
    TField* listCode = list->FindFieldMsg(kSaleCode);
    TField* listDescription = list->FindFieldMsg(QStringLiteral("Description"));
    TField* listTaxable1 = list->FindFieldMsg(QStringLiteral("Taxable1"));
    TField* listTaxable2 = list->FindFieldMsg(QStringLiteral("Taxable2"));
    TField* listSortOrder = list->FindFieldMsg(kSortOrder);
    if (!listCode || !listDescription || !listTaxable1 || !listTaxable2 || !listSortOrder) return found;
    std::vector<std::pair<QString, SaleCodeEntry>> rows;  // in the list's order, as a search finds them
    // Just opened, the list stands on its first row: a First would ask the server again.
    for (; !list->Eof(); list->Next())
        rows.push_back({listCode->AsString(),
                        {QString(), listDescription->DisplayText(), listTaxable1->AsBoolean(), listTaxable2->AsBoolean(),
                         listSortOrder->AsFloat()}});
    // The filter compared as the column does (without case where it is case-insensitive): a row
    // spelled exactly as asked comes first, else the first that differs only in case.
    const auto firstRow = [&rows](const QString& code, Qt::CaseSensitivity sensitivity) -> const SaleCodeEntry* {
        for (const auto& [listed, entry] : rows)
            if (listed.compare(code, sensitivity) == 0) return &entry;
        return nullptr;
    };
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const SaleCodeEntry* entry = firstRow(codes[i], Qt::CaseSensitive);
        if (!entry) entry = firstRow(codes[i], Qt::CaseInsensitive);
        if (!entry) continue;
        found[i] = *entry;
        found[i]->code = codes[i];
    }
    return found;
}

void QORArXactionTable::UpdateFromContract(QORTable* contract) {
    if (!contract) return;
    Edit();
    CopyField(contract->GetContractID(), FindField(QStringLiteral("ID")));
    CopyField(contract->GetContractNo(), FindField(QStringLiteral("ContractNo")));
    CopyField(contract->GetDeceasedID(), FindField(QStringLiteral("DeceasedID")));
    TField* date = FindField(kDate);
    TField* saleDate = contract->GetSaleDate();
    CopyIfNull(saleDate, date);
    if (TField* onContract = FindField(QStringLiteral("OnContract")))
        onContract->SetAsBoolean(date && saleDate && date->AsDateTime() == saleDate->AsDateTime());
}

// ---- Whole-table operations --------------------------------------------------------------------

Currency QORArXactionTable::GetTotal() {
    Currency total;
    DisableControls();
    if (TField* amount = GetAmount()) {
        for (First(); !Eof(); Next()) {
            const bool payment = SaleCodeText().startsWith(QLatin1String("PN"));
            total += payment ? -amount->AsCurrency() : amount->AsCurrency();
        }
    }
    EnableControls();
    return total;
}

Currency QORArXactionTable::AgedBalance(TDateTime date) {
    Currency balance;
    TField* amount = GetAmount();
    TField* dated = GetSaleDate();
    if (!amount || !dated) return balance;
    for (First(); !Eof(); Next()) {
        const QString code = SaleCodeText();
        if (dated->AsDateTime() > date || code.startsWith(QLatin1String("PM"))) continue;
        balance += code.startsWith(QLatin1String("PN")) ? -amount->AsCurrency() : amount->AsCurrency();
    }
    return balance;
}

void QORArXactionTable::DefaultEmptyDates(TDateTime date) {
    TField* dated = FindField(kDate);
    if (!dated) return;
    // A row that refuses its edit or post has been reported; the others still get the date.
    for (First(); !Eof(); Next()) {
        if (std::trunc(dated->AsDateTime()) != 0) continue;
        Edit();
        if (!IsPostable()) continue;
        dated->SetAsDateTime(date);
        PostOrCancel();
    }
    Refresh();
}

namespace {

// The after-post handler comes back however the renumbering ends.
class AfterPostDetached {
public:
    explicit AfterPostDetached(TDataSet& table) : table_(table), saved_(std::exchange(table.AfterPost, nullptr)) {}
    ~AfterPostDetached() { table_.AfterPost = std::move(saved_); }
    AfterPostDetached(const AfterPostDetached&) = delete;
    AfterPostDetached& operator=(const AfterPostDetached&) = delete;

private:
    TDataSet& table_;
    TDataSetNotifyEvent saved_;
};

}  // namespace

// Edits the current row, lets the change write it and posts it; false when the row refused
// the edit or the post (reported by them) and is back as it was.
bool QORArXactionTable::RewriteRow(const std::function<void()>& change) {
    Edit();
    if (!IsPostable()) return false;
    change();
    return PostOrCancel();
}

// All rows or none: a row that refuses its new place would leave the lines half renumbered,
// in an order nobody chose.
void QORArXactionTable::Reorder() {
    TField* sortOrder = FindField(kSortOrder);
    if (!sortOrder) return;
    AfterPostDetached detached(*this);
    qor::AdminTransaction transaction("Renumbering the lines of " + GetFullName());
    TField* dated = contractType_ == IsStdService ? FindField(kDate) : nullptr;
    // Out of the way first, so that the second pass never meets a row that already holds the
    // order it hands out.
    int order = 9000000;
    for (Last(); !transaction.Failed() && !Bof(); Prior()) {
        const bool stored = RewriteRow([&] {
            if (dated) dated->SetAsDateTime(Today());
            sortOrder->SetAsFloat(order);
        });
        if (!stored) transaction.Fail();
        order -= 10;
    }
    order = 10;
    for (First(); !transaction.Failed() && !Eof(); Next()) {
        if (!RewriteRow([&] { sortOrder->SetAsFloat(order); })) transaction.Fail();
        order += 10;
    }
    if (transaction.Commit()) return;
    Refresh();
    ShowLogMessage("The lines of " + GetFullName() + " were not renumbered; they keep the order they had.");
}

void QORArXactionTable::ChangeIDs(int delta) {
    SaveActive guard(this, QorAsIs);
    if (delta == 0) return;
    TField* id = GetContractID();
    TField* deceased = FindField(QStringLiteral("DeceasedID"));
    const QString line = "Adjusting " + TableName() + "->" + (id ? id->FieldName() : IDFieldName) + ": ";
    const QString total = " of " + QString::number(RecordCount());
    int count = 0;
    ShowText(ProgressMemo, line + QString::number(count) + total);
    // Only IDs that name a record move: an empty or zero ID stays one. A row that refuses its
    // edit or post has been reported and keeps its IDs; the others still move.
    const auto shiftPositive = [delta](TField* field) {
        if (!field || field->IsNull()) return;
        const qint64 value = field->AsString().trimmed().toLongLong();
        if (value > 0) field->SetAsString(QString::number(value + delta));
    };
    auto shift = [&] {
        RewriteRow([&] {
            shiftPositive(id);
            shiftPositive(deceased);
        });
        ChangeLast(ProgressMemo, line + QString::number(++count) + total);
    };
    // The rows are noted first: a shifted key moves its row within the index order, past a
    // row that refused its shift, and every row must be visited exactly once.
    for (const TBookmark& row : NoteRows(delta > 0)) {
        GotoBookmark(row);
        shift();
    }
    // The walk ends past its last row, as a walk by Next or Prior would.
    if (delta < 0) {
        Last();
        Next();
    } else {
        First();
        Prior();
    }
}

// ---- Lines sent to bookkeeping -----------------------------------------------------------------

namespace {

const QString kPosted = QStringLiteral("Posted");
const QString kCost = QStringLiteral("Cost");
const QString kContractNo = QStringLiteral("ContractNo");
const QString kOvertakenByARun =
    QStringLiteral("This line was sent to bookkeeping (or deleted) at another workstation while it was being changed, "
                   "so the change was not stored. Open the line again and make the change: the next posting run sends "
                   "it.");

bool SentToBookkeeping(const TField* posted) { return posted && !posted->OldValue().IsNull() && posted->OldValue().AsBool(); }

Currency StoredMoney(const TField* money) {
    return !money || money->OldValue().IsNull() ? Currency() : money->OldValue().AsCurrency();
}

Currency Money(const TField* money) { return !money || money->IsNull() ? Currency() : money->AsCurrency(); }

bool TextChanged(const TField* field) { return field && field->OldValue().AsString() != field->AsString(); }

// A line sent without a date was sent under an empty one: a date filled in moves it.
bool DateMoved(const TField* date) {
    if (!date || date->OldValue().IsNull() != date->IsNull()) return date != nullptr;
    return !date->IsNull() && std::floor(date->OldValue().AsDateTime()) != std::floor(date->AsDateTime());
}

void SetSlot(qor::db::Row& row, TField* field, const Variant& value) {
    if (field && field->FieldNo() > 0) row.values[size_t(field->FieldNo() - 1)] = field->ToStorage(value);
}

}  // namespace

bool QORArXactionTable::ChangesWhatIsExported() {
    TField* amount = FindField(AmountFieldName);
    if (!amount) return false;
    TField* cost = FindField(kCost);
    return TextChanged(FindField(kSaleCode)) || TextChanged(FindField(kContractNo)) || DateMoved(FindField(kDate)) ||
           TextChanged(FindField(QStringLiteral("Description1"))) || StoredMoney(amount) != Money(amount) ||
           StoredMoney(cost) != Money(cost);
}

// A line read as not yet sent may be taken up by a posting run on another workstation before the
// edit is written: written over, the line would be marked sent with what was never exported.
TAdsDataSet::UpdateGuard QORArXactionTable::GuardOfUpdate() {
    TField* posted = FindField(kPosted);
    if (!posted || posted->FieldNo() <= 0 || SentToBookkeeping(posted) || !ChangesWhatIsExported()) return {};
    const QString column = qor::db::QuoteSqlName(posted->FieldName());
    return {"(" + column + " IS NULL OR NOT " + column + ")", kOvertakenByARun};
}

// The refusal of an edit overtaken by a posting run is the person's sentence alone, not a failure
// of the table's post.
int64_t QORArXactionTable::WriteLine(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) {
    try {
        return QORTable::InternalPost(inserting, record, changed);
    } catch (const EDatabaseError& error) {
        if (error.Message != kOvertakenByARun) throw;
        ShowLogMessage(error.Message);
        throw ERecordRefused(QString());
    }
}

// What a write of the edited line does to what bookkeeping holds of it. A person (or ResetPosting)
// who sets Posted says what bookkeeping holds: ticked, the line as it stands; unticked, nothing of
// it, so that the next run sends it whole. A change of what the export sends of a sent line makes
// it due again, what was sent being recorded first.
QORArXactionTable::HeldChange QORArXactionTable::HeldChangeOfEdit() {
    TField* posted = FindField(kPosted);
    if (!posted || posted->FieldNo() <= 0) return {};
    const bool postedSet = posted->OldValue().IsNull() ? !posted->IsNull() && posted->AsBoolean()
                                                       : posted->IsNull() || posted->OldValue().AsBool() != posted->AsBoolean();
    if (postedSet) return {false, !heldKeptByCaller_, false};
    if (!SentToBookkeeping(posted) || !ChangesWhatIsExported()) return {};
    return {true, false, true};
}

int64_t QORArXactionTable::InternalPost(bool inserting, const qor::db::Row& record, const std::vector<bool>& changed) {
    const HeldChange held = inserting ? HeldChange{} : HeldChangeOfEdit();
    if (!held.capture && !held.forget) return WriteLine(inserting, record, changed);
    qor::held::EnsureTables(Db());
    qor::db::Transaction together(Db());
    if (held.capture) qor::held::CaptureStored(Db(), Table().sqlName, record.rowId);
    if (held.forget) qor::held::Forget(Db(), Table().sqlName, record.rowId);
    qor::db::Row row = record;
    std::vector<bool> written = changed;
    if (held.due) {
        TField* posted = FindField(kPosted);
        posted->SetAsBoolean(false);
        SetSlot(row, posted, Variant(false));
        written[size_t(posted->FieldNo() - 1)] = true;
    }
    const int64_t rowId = WriteLine(false, row, written);
    together.Commit();
    return rowId;
}

// What bookkeeping holds of the line, not its Posted flag: an edit of a sent line clears the
// flag while bookkeeping still holds the entry as sent.
QString QORArXactionTable::PostedLineDeletion() {
    TField* amount = FindField(AmountFieldName);
    if (!amount || !HasRecord()) return QString();
    const std::optional<Variant> held =
        qor::held::HeldStoredAmount(Db(), Table().sqlName, GetBookmark().rowId);
    if (!held) return QString();
    const Variant value = amount->FromStorage(*held);
    return QStringLiteral("It was sent to bookkeeping as %1: the next posting run sends its reversal.")
        .arg(FormatCurrency(value.IsNull() ? Currency() : value.AsCurrency()));
}

bool QORArXactionTable::HeldOfBookkeeping() {
    return HasRecord() && qor::held::Holds(Db(), Table().sqlName, GetBookmark().rowId);
}

// Bookkeeping keeps what it was sent of a deleted line until the next run reverses it.
void QORArXactionTable::InternalDelete(const qor::db::Row& record) {
    TField* posted = FindField(kPosted);
    if (!SentToBookkeeping(posted)) return QORTable::InternalDelete(record);
    qor::held::EnsureTables(Db());
    qor::db::Transaction together(Db());
    qor::held::CaptureStored(Db(), Table().sqlName, record.rowId);
    QORTable::InternalDelete(record);
    together.Commit();
}

// ---- Marking exported lines --------------------------------------------------------------------

namespace {

Currency StoredCurrency(const TField* field, const Variant& stored) {
    const Variant value = field ? field->FromStorage(stored) : Variant();
    return value.IsNull() ? Currency() : value.AsCurrency();
}

TDateTime StoredDay(const TField* field, const Variant& stored) {
    const Variant value = field ? field->FromStorage(stored) : Variant();
    return value.IsNull() ? 0 : std::floor(value.AsDateTime());
}

QString StoredText(const TField* field, const Variant& stored) {
    return field ? field->FromStorage(stored).AsString() : stored.AsString();
}

}  // namespace

// One statement marks, the next reads back what was marked: the marks hold the rows against
// other writers until the caller commits, so what is read is what stays marked.
QORArXactionTable::MarkOutcome QORArXactionTable::MarkExported(const std::vector<ExportedLine>& lines) {
    MarkOutcome outcome;
    if (lines.empty()) return outcome;
    QStringList ids;
    for (const ExportedLine& line : lines) ids << QString::number(line.rowId);
    const QString rows = QStringLiteral(" FROM %1 WHERE rowid IN (%2)").arg(Table().sqlName, ids.join(u','));
    outcome.marked = Db().ExecuteNative(QStringLiteral("UPDATE %1 SET Posted = ? WHERE rowid IN (%2) AND "
                                                       "(Posted IS NULL OR Posted = ?)")
                                            .arg(Table().sqlName, ids.join(u',')),
                                        {Variant(true), Variant(false)});
    std::unordered_map<int64_t, std::vector<Variant>> stored;
    for (auto& row : Db().QueryNativeRows("SELECT rowid, ContractNo, SaleCode, Date, Amount, Cost, Description1" + rows))
        stored.emplace(row.at(0).AsInt64(), std::move(row));
    const TField* number = FindField(kContractNo);
    const TField* code = FindField(kSaleCode);
    const TField* date = FindField(kDate);
    const TField* amount = FindField(AmountFieldName);
    const TField* cost = FindField(kCost);
    for (const ExportedLine& line : lines) {
        const auto found = stored.find(line.rowId);
        if (found == stored.end()) {
            ++outcome.deleted;
            continue;
        }
        const std::vector<Variant>& v = found->second;
        const bool asExported = StoredText(number, v[1]) == line.contractNo && StoredText(code, v[2]) == line.saleCode &&
                                StoredDay(date, v[3]) == std::floor(line.date) &&
                                StoredCurrency(amount, v[4]) == line.amount && StoredCurrency(cost, v[5]) == line.cost &&
                                StoredText(FindField(QStringLiteral("Description1")), v[6]) == line.description;
        if (!asExported) ++outcome.changed;
    }
    outcome.postedElsewhere = int(lines.size()) - outcome.deleted - outcome.marked;
    return outcome;
}

// ---- Life cycle --------------------------------------------------------------------------------

void QORArXactionTable::DoBeforeOpen() {
    if (AutoCreateFields) {
        AddStringField(QStringLiteral("SaleCodeClass"), 2,
                       [this](TField* f, QString& t, bool d) { SaleCodeClassGetText(f, t, d); }, "Sale Code Class");
        AddStringField(QStringLiteral("SaleCodeSubClass"), 2,
                       [this](TField* f, QString& t, bool d) { SaleCodeSubclassGetText(f, t, d); },
                       "Sale Code SubClass");
    }
    QORTable::DoBeforeOpen();
}

void QORArXactionTable::DoAfterOpen() {
    SetOnGetText(QStringLiteral("SaleCodeClass"), [this](TField* f, QString& t, bool d) { SaleCodeClassGetText(f, t, d); });
    SetOnGetText(QStringLiteral("SaleCodeSubClass"),
                 [this](TField* f, QString& t, bool d) { SaleCodeSubclassGetText(f, t, d); });
    // The base class's name and address handlers have no fields to serve on a transaction.
    TAdsTable::DoAfterOpen();
}

void QORArXactionTable::DoBeforeClose() {
    QORTable::DoBeforeClose();
    description1_ = onContract_ = posted_ = taxable1_ = taxable2_ = nullptr;
}

void QORArXactionTable::NormaliseId() {
    TField* id = FindField(QStringLiteral("ID"));
    if (!id) return;
    bool number = false;
    const long value = id->AsString().trimmed().toLong(&number);
    id->SetAsString(MakeContractIdString(number ? value : 0));
}

void QORArXactionTable::RoundMoney(const QString& fieldName) {
    if (TField* field = FindField(fieldName); field && !field->IsNull())
        field->SetAsCurrency(Currency(round(field->AsFloat(), 2)));
}

void QORArXactionTable::NormaliseSortOrder() {
    if (TField* field = FindField(kSortOrder); field && !field->IsNull())
        field->SetAsString(SortOrderText(field->AsFloat()));
}

void QORArXactionTable::DoBeforePost() {
    NormaliseId();
    RoundMoney(QStringLiteral("Amount"));
    RoundMoney(QStringLiteral("Cost"));
    NormaliseSortOrder();
    if (contractType_ == IsStdService)
        if (TField* posted = FindField(QStringLiteral("Posted"))) posted->SetAsBoolean(false);
    QORTable::DoBeforePost();
}

void QORArXactionTable::DoAfterInsert() {
    TField* dated = FindField(kDate);
    if (dated) dated->SetAsDateTime(Today());
    if (GetOnContract() && dated)
        if (QORTable* master = GetMasterTable())
            if (TField* saleDate = master->GetSaleDate()) dated->SetAsDateTime(saleDate->AsDateTime());
    if (!DefaultCode.isEmpty()) {
        if (TField* code = FindField(kSaleCode)) code->SetAsString(DefaultCode);
        ResetSaleCode(DefaultCode);
    }
    QORTable::DoAfterInsert();
}

// ---- Stock index -------------------------------------------------------------------------------

void UpgradeStock(QWidget* log) {
    using namespace qor::upgrade;
    ShowText(log, Navy, "Checking Stock Table Fields");
    auto table = OpenForUpgrade(QStringLiteral("stock"), log, {QStringLiteral("Stock"), true});
    if (!table) return;
    table->IndexDefs().Update();
    const TIndexDef* index = table->IndexDefs().Find(QStringLiteral("stock"));
    if (index && index->Key().toLower() != QLatin1String("stock")) {
        table->SetIndexName(QStringLiteral("SALECODE"));
        table->DeleteIndex(QStringLiteral("Stock"), nullptr);
        table->QorDefineIndex(QStringLiteral("Stock"), QStringLiteral("Stock"), ixCaseInsensitive, log);
    }
    table->Close();
    table.reset();
    ShowText(log, Navy, "Checking Stock Table Fields - Done");
}

#include "records/BookkeepingRun.h"
#include "data/AdminTransaction.h"
#include "data/Datafiles.h"
#include "data/ErrorText.h"
#include "data/FieldText.h"
#include "data/QORTable.h"
#include "data/SaveActive.h"
#include "foundation/QORDBRichEdit.h"
#include "foundation/Qordates.h"
#include "foundation/Qordialogs.h"
#include "foundation/Qorstatus.h"
#include "platform/db/AdsShowError.h"
#include "platform/db/EADSDatabaseError.h"
#include "platform/db/EDBEngineError.h"
#include "platform/db/OneStep.h"
#include "platform/db/TDataSource.h"
#include "platform/rtl/AtomicFile.h"
#include "qorfiles/TFlatFile.h"
#include "records/ContractTypes.h"
#include "records/BookkeepingHeld.h"
#include "records/QORArXactionTable.h"
#include <QFileInfo>
#include <cmath>

namespace qor {

namespace {

const QString kTotalCode = QStringLiteral("AA");
const QString kPayment = QStringLiteral("PM");

QByteArray Text(const QString& text) { return text.toUtf8(); }

QString Day(TDateTime date) { return FormatDate(date, "mm/dd/yyyy"); }
bool IsZero(Currency amount) { return amount == Currency(); }

}  // namespace

// The table's posting members reach the run's export file while the run lasts.
struct BookkeepingRun::RunningOn {
    RunningOn(QORArXactionTable& table, BookkeepingRun* run) : table(table) { table.postingRun_ = run; }
    ~RunningOn() { table.postingRun_ = nullptr; }
    QORArXactionTable& table;
};

struct BookkeepingRun::Row {
    QString lineKey;
    QString code;
    QString contractNo;
    QString description;
    TDateTime date = 0;
    Currency amount;
    Currency cost;
    // Where the entry goes: for a line, found when it is taken up; for a reversal, as held.
    bool placed = false;
    int location = 0;
    QString locationText;  // for the log
    QString contractName;
    std::optional<Accounts> accounts;  // the translation's; none in a format that needs none
    QString totalAccount;
};

// What bookkeeping holds of a line; deleted when the line is gone.
struct BookkeepingRun::Held {
    Row row;
    bool deleted = false;
};

BookkeepingRun::BookkeepingRun(QORArXactionTable& xactions) : xactions_(xactions), log_(xactions.ProgressMemo) {}

BookkeepingRun::~BookkeepingRun() { CloseLinkedTables(); }

// ---- The run -----------------------------------------------------------------------------------

// The run walks the lines its opening has just read: it is one step, which asks the server no
// more than that reading did whether the lines stand.
bool BookkeepingRun::PostUntil(TDateTime date, QORBookkeepingType type) {
    const qor::db::OneStep run;
    type_ = type > BookkeepingMarkOnly ? BookkeepingMarkOnly : type;
    RunningOn running(xactions_, this);
    ShowText(log_, QString());
    ShowText(log_, "Posting transactions on and before " + Day(date) + " will be marked posted.");
    ShowText(log_, QString());
    // The record's tables and the lines' keys are made before the lines are opened: a structure
    // change waits for no open table of this workstation.
    try {
        held::EnsureTables(xactions_.ConnectedDb());
    } catch (...) {
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
        return false;
    }
    SaveActive active(&xactions_, QorAsIs);
    if (!active.Open(QStringLiteral("Posting"))) return false;
    if (log_) {
        log_->SetRunningCountFormat(QStringLiteral("\t%d records Processed"));
        ShowText(log_, QString());
    }
    if (!FindFields()) return false;
    const bool writes = type_ != BookkeepingMarkOnly;
    if (writes && xactions_.PostingFileName.isEmpty()) {
        Report(QStringLiteral("No posting file is named; nothing was posted."));
        return false;
    }
    try {
        SettleStoppedRuns();
        ReadHeld();
    } catch (...) {
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
        return false;
    }
    if (!xactions_.FindField(held::kLineKey)) {
        Report(QStringLiteral("The transactions were brought up to date for bookkeeping just now; run the posting "
                              "again."));
        return false;
    }
    if (!OpenLinkedTables()) return false;
    if (writes && !BeginExport()) return false;

    std::vector<QORArXactionTable::ExportedLine> taken;
    HeldKeys heldBefore;  // the lines whose record the run replaces or takes out
    sent_.clear();
    leftOut_ = 0;
    for (xactions_.First(); !xactions_.Eof(); xactions_.Next()) {
        const int64_t rowId = xactions_.GetBookmark().rowId;
        const auto found = held_.find(rowId);
        const Held* held = found == held_.end() ? nullptr : found->second.get();
        if (MovedPastCutoff(date, held)) {
            // Its held entry was sent for a period this run covers; the line waits for its own.
            if (!SendReversal(*held)) {
                ++leftOut_;
                continue;
            }
            heldBefore.push_back(held->row.lineKey);
            CountRow();
            continue;
        }
        if (!Due(date)) continue;
        Row row = ReadRow();
        if (!SendLine(row, held)) {
            ++leftOut_;
            continue;
        }
        taken.push_back({rowId, row.contractNo, row.code, row.date, row.amount, row.cost, row.description});
        sent_.push_back(HeldEntry(row));
        if (held) heldBefore.push_back(held->row.lineKey);
        CountRow();
    }
    for (const auto& held : deleted_) {
        if (std::floor(held->row.date) > std::floor(date)) continue;
        if (!SendReversal(*held)) {
            ++leftOut_;
            continue;
        }
        heldBefore.push_back(held->row.lineKey);
        CountRow();
    }
    if (type_ == BookkeepingBatch) CloseBatch();
    CloseLinkedTables();
    const bool kept = PutInPlace(taken, heldBefore);
    ShowText(log_, QString());
    if (kept && leftOut_ > 0)
        Report(QStringLiteral("%1 transaction(s) were not sent, for the reasons above; they stay due and their contracts "
                              "need posting.")
                   .arg(leftOut_));
    ShowText(log_, QStringLiteral("*** End of process ***"));
    return kept;
}

bool BookkeepingRun::NeedsTranslation() const { return type_ == BookkeepingBatch || type_ == BookkeepingComma; }

bool BookkeepingRun::FindFields() {
    bool found = true;
    for (const char* name : {"Description1", "Amount", "Cost", "Posted", "Date"})
        found = xactions_.FindFieldMsg(QString::fromLatin1(name)) != nullptr && found;
    return found;
}

// The contract of the current transaction follows it by ID; the translation table is searched
// whole, so that a batch's total finds its own location's account whatever row comes next.
bool BookkeepingRun::OpenLinkedTables() {
    const QString contractTable = ContractTableName(xactions_.GetContractType());
    if (!contractTable.isEmpty()) {
        source_.reset(xactions_.MakeDataSource());
        contract_ = std::make_unique<QORTable>();
        contract_->SetTableName(contractTable);
        contract_->LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
        contract_->SetMaster(QStringLiteral("ID"), source_.get(), QStringLiteral("ID"));
        if (!contract_->Open()) return false;
    }
    if (!NeedsTranslation()) return true;
    translation_ = std::make_unique<QORTable>();
    translation_->SetName(QStringLiteral("BKXlatTable"));
    translation_->SetTableName(AsDataFile("books"));
    translation_->SetIndexName(QStringLiteral("Location"));
    if (!translation_->Open()) return false;
    bool found = true;
    for (const char* name : {"PriceDebit", "PriceCredit", "CostDebit", "CostCredit", "Location", "SaleCode"})
        found = translation_->FindFieldMsg(QString::fromLatin1(name)) != nullptr && found;
    return found;
}

void BookkeepingRun::CloseLinkedTables() {
    contractOfRow_ = nullptr;
    heldContract_.reset();
    translation_.reset();
    contract_.reset();
    source_.reset();
}

// The run's own file, beside the target under a name no other run has.
bool BookkeepingRun::BeginExport() {
    export_ = std::make_unique<PostingExport>();
    if (!export_->Begin(xactions_.Db(), held::TableKey(xactions_.Table().sqlName), xactions_.PostingFileName)) {
        Report(export_->Error() + "; nothing was posted.");
        export_.reset();
        return false;
    }
    file_ = std::make_unique<TFlatFile>(nullptr, export_->TempFile(), fmCreate);
    return true;
}

// Rows already posted and rows dated after the cut-off stay as they are. A line of neither
// amount nor cost is due as any other: the run takes it up and marks it, writing nothing.
bool BookkeepingRun::Due(TDateTime cutoff) {
    const TField* posted = xactions_.FieldByName(QStringLiteral("Posted"));
    if (!posted->IsNull() && posted->AsBoolean()) return false;
    return std::floor(xactions_.FieldByName(QStringLiteral("Date"))->AsDateTime()) <= std::floor(cutoff);
}

// A line that waits past the cut-off while bookkeeping holds it under a date the run covers.
bool BookkeepingRun::MovedPastCutoff(TDateTime cutoff, const Held* held) {
    if (!held || std::floor(held->row.date) > std::floor(cutoff)) return false;
    const TField* posted = xactions_.FieldByName(QStringLiteral("Posted"));
    if (!posted->IsNull() && posted->AsBoolean()) return false;
    return std::floor(xactions_.FieldByName(QStringLiteral("Date"))->AsDateTime()) > std::floor(cutoff);
}

BookkeepingRun::Row BookkeepingRun::ReadRow() {
    Row row;
    row.lineKey = FieldText(&xactions_, held::kLineKey);
    row.code = FieldText(&xactions_, "SaleCode");
    row.contractNo = FieldText(&xactions_, "ContractNo");
    row.description = FieldText(&xactions_, "Description1");
    row.date = xactions_.FieldByName(QStringLiteral("Date"))->AsDateTime();
    row.amount = xactions_.FieldByName(QStringLiteral("Amount"))->AsCurrency();
    row.cost = xactions_.FieldByName(QStringLiteral("Cost"))->AsCurrency();
    return row;
}

// Every record of what bookkeeping holds of the table's lines, in one read, each with the row
// of its line as it stands now (none for a deleted line), which names it within this run only.
void BookkeepingRun::ReadHeld() {
    held_.clear();
    deleted_.clear();
    const QString sql = QStringLiteral(
        "SELECT h.LineKey, h.Location, h.ContractNo, h.ContractName, h.SaleCode, h.Date, h.Description1, h.Amount, "
        "h.Cost, h.Accounted, h.PriceDebit, h.PriceCredit, h.CostDebit, h.CostCredit, h.TotalAccount, x.rowid FROM %1 h "
        "LEFT JOIN %2 x ON x.LineKey = h.LineKey WHERE h.XactionTable = ?")
                            .arg(held::kHeldTable, xactions_.Table().sqlName);
    const TField* date = xactions_.FindField(QStringLiteral("Date"));
    const TField* amount = xactions_.FindField(QStringLiteral("Amount"));
    const TField* cost = xactions_.FindField(QStringLiteral("Cost"));
    const auto value = [](const TField* field, const Variant& stored) { return field->FromStorage(stored); };
    const auto text = [](const Variant& stored) { return stored.IsNull() ? QString() : stored.AsString().trimmed(); };
    for (const auto& v : xactions_.Db().QueryNativeRows(sql, {Variant(held::TableKey(xactions_.Table().sqlName))})) {
        auto held = std::make_unique<Held>();
        Row& row = held->row;
        row.lineKey = text(v[0]);
        row.contractNo = text(v[2]);
        row.code = text(v[4]);
        const Variant day = value(date, v[5]);
        row.date = day.IsNull() ? 0 : day.AsDateTime();
        row.description = text(v[6]);
        const Variant money = value(amount, v[7]);
        row.amount = money.IsNull() ? Currency() : money.AsCurrency();
        const Variant spent = value(cost, v[8]);
        row.cost = spent.IsNull() ? Currency() : spent.AsCurrency();
        if (!v[9].IsNull() && v[9].AsBool()) {
            row.placed = true;
            row.location = v[1].IsNull() ? 0 : v[1].AsInteger();
            row.locationText = QString::number(row.location);
            row.contractName = text(v[3]);
            row.accounts = Accounts{text(v[10]), text(v[11]), text(v[12]), text(v[13])};
            row.totalAccount = text(v[14]);
        }
        held->deleted = v[15].IsNull();
        if (held->deleted)
            deleted_.push_back(std::move(held));
        else
            held_[v[15].AsInt64()] = std::move(held);
    }
}

// The text goes out in every format that writes a file; a run that only marks sends none of it.
// In a format that names accounts, an entry sent to other accounts than the line's own now (the
// translation changed, or the contract moved to another location) is another entry.
bool BookkeepingRun::SameEntry(const Row& row, const Held& held) const {
    const bool samePlace = !NeedsTranslation() || !held.row.placed ||
                           (row.accounts == held.row.accounts && row.location == held.row.location &&
                            (type_ != BookkeepingBatch ||
                             (row.totalAccount == held.row.totalAccount && row.contractName == held.row.contractName)));
    return row.contractNo == held.row.contractNo && row.code == held.row.code &&
           std::floor(row.date) == std::floor(held.row.date) &&
           (type_ == BookkeepingMarkOnly || row.description == held.row.description) && samePlace;
}

// The difference between the line and what bookkeeping holds of it; every entry it needs is
// checked before any is written, so that a line goes out whole or not at all.
bool BookkeepingRun::SendLine(Row& row, const Held* held) {
    // Nothing to write and nothing held: taken up without a look-up.
    if (!held && IsZero(row.amount) && IsZero(row.cost)) return true;
    if (!PlaceLine(row)) return false;
    if (!held) return WriteRows({row});
    Row reversal = held->row;
    if (!reversal.placed && !PlaceHeldOfLine(reversal, row)) return false;
    // The comma format gives an entry its date and number on the line of its amount: a change of
    // the cost alone goes out as the entry reversed and written again, so that it keeps them.
    const bool costAlone = type_ == BookkeepingComma && row.amount == held->row.amount && row.cost != held->row.cost;
    if (SameEntry(row, *held) && !costAlone) {
        Row difference = row;
        difference.amount = row.amount - held->row.amount;
        difference.cost = row.cost - held->row.cost;
        return IsZero(difference.amount) && IsZero(difference.cost) ? true : WriteRows({difference});
    }
    reversal.amount = -reversal.amount;
    reversal.cost = -reversal.cost;
    return WriteRows({reversal, row});
}

// The reversal of a held entry whose line is gone or waits past the cut-off: to the accounts it
// went to, under the contract number and name it was sent with.
bool BookkeepingRun::SendReversal(const Held& held) {
    Row reversal = held.row;
    if (IsZero(reversal.amount) && IsZero(reversal.cost)) return true;
    if (!reversal.placed && !PlaceHeld(reversal)) return false;
    reversal.amount = -reversal.amount;
    reversal.cost = -reversal.cost;
    return WriteRows({reversal});
}

// The line's contract (the table's master follows the line), its location and, in a format that
// needs them, the accounts of its code there.
bool BookkeepingRun::PlaceLine(Row& row) {
    contractOfRow_ = contract_.get();
    return PlaceOnContract(row, !contract_ || !contract_->IsEmpty(), " (ID " + FieldText(&xactions_, "ID").trimmed() + ")");
}

// A record made without the accounts (a run that only marked, or a line stored as sent before
// the record held them) is placed as its line is now.
bool BookkeepingRun::PlaceHeldOfLine(Row& held, const Row& line) {
    held.location = line.location;
    held.locationText = line.locationText;
    held.contractName = line.contractName;
    held.totalAccount = line.totalAccount;
    held.placed = true;
    if (!NeedsTranslation()) return true;
    return LookUpAccounts(held);
}

// A deleted line's record made without the accounts: its contract is found by the number the
// entry was sent under.
bool BookkeepingRun::PlaceHeld(Row& held) {
    if (!contract_) return PlaceOnContract(held, true, QString());
    if (!heldContract_) {
        heldContract_ = std::make_unique<QORTable>();
        heldContract_->SetTableName(contract_->TableName());
        heldContract_->LastFirstMiddleFieldName = QStringLiteral("DeceasedName");
        if (!heldContract_->Open()) return false;
    }
    contractOfRow_ = heldContract_.get();
    const bool found = heldContract_->Locate(QStringLiteral("ContractNo"), std::vector<Variant>{Variant(held.contractNo)});
    const bool placed = PlaceOnContract(held, found, QString());
    contractOfRow_ = contract_.get();
    return placed;
}

// The contract stands on contractOfRow_; a look-up that fails is said as what failed.
bool BookkeepingRun::PlaceOnContract(Row& row, bool contractFound, const QString& naming) {
    QORTable* contract = contractFound ? contractOfRow_ : nullptr;
    // A format without accounts needs no location: the line goes as it is.
    if (!contractFound && NeedsTranslation()) {
        Report("The contract of " + row.code + " for " + BookkeepingField(row.contractNo, false) + naming +
               " was not found; the transaction was left out.");
        return false;
    }
    // A line without a number of its own goes out under its contract's.
    if (contract && row.contractNo.isEmpty()) row.contractNo = ContractText("ContractNo");
    if (contract && type_ == BookkeepingComma && !CodesFit(row, {ContractText("ContractNo")}, u',')) return false;
    row.location = contract ? ContractLocation() : 0;
    row.locationText = contract ? ContractText("Location") : QString();
    const TField* name = contract && !contract->IsEmpty() ? contract->GetLastFirstMiddle() : nullptr;
    row.contractName = name ? name->DisplayText() : QString();
    row.placed = true;
    if (!NeedsTranslation()) return true;
    if (!LookUpAccounts(row)) return false;
    if (type_ == BookkeepingBatch) row.totalAccount = TotalAccount(row.location);
    return true;
}

bool BookkeepingRun::WriteRows(const std::vector<Row>& rows) {
    for (const Row& row : rows)
        if (!WriteRow(row, false)) return false;
    for (const Row& row : rows) {
        if (!WriteRow(row, true)) return false;  // never: it was checked
        if (!row.code.startsWith(kPayment)) batch_.total += row.amount;
    }
    return true;
}

// True when the row is taken up: written in the run's format (or nothing to write). Without
// write, only whether it would be. An entry of neither amount nor cost writes nothing.
bool BookkeepingRun::WriteRow(const Row& row, bool write) {
    if (IsZero(row.amount) && IsZero(row.cost)) return true;
    const Row* before = row_;
    row_ = &row;
    bool taken = true;
    switch (type_) {
    case BookkeepingListing:
        if (write)
            file_->WriteFormat("%s, %s\r\n", Text(FormatDate(row.date, "m/d/yyyy")).constData(),
                               Text(BookkeepingField(row.description, false)).constData());
        break;
    case BookkeepingComma:
        taken = WriteCommaRow(row, write);
        break;
    case BookkeepingBatch:
        taken = WriteBatchRow(row, write);
        break;
    default:
        break;
    }
    row_ = before;
    return taken;
}

// A line goes out under the contract number it holds, so that a correction of a line sent under
// the contract's earlier number takes it back where it was sent.
bool BookkeepingRun::WriteCommaRow(const Row& row, bool write) {
    if (!AccountsFit(row, true)) return false;
    const Accounts& accounts = *row.accounts;
    if (!CodesFit(row, {row.contractNo, accounts.priceDebit, accounts.priceCredit, accounts.costDebit, accounts.costCredit},
                  u',')) return false;
    if (!write) return true;
    const int n = ++number_;
    auto shortLine = [&](const QString& account, Currency amount) {
        file_->WriteFormat("%d,,,,,%s,%s\r\n", n, Text(account).constData(), Text(BookkeepingAmount(amount)).constData());
    };
    if (!IsZero(row.amount)) {
        file_->WriteFormat("%d,%s,10,%s,\"%s\",%s,%s\r\n", n, Text(FormatDate(row.date, "mm/dd/yy")).constData(),
                           Text(row.contractNo).constData(), Text(BookkeepingField(row.description, true)).constData(),
                           Text(accounts.priceDebit).constData(), Text(BookkeepingAmount(row.amount)).constData());
        shortLine(accounts.priceCredit, -row.amount);
    }
    if (!IsZero(row.cost)) {
        shortLine(accounts.costCredit, row.cost);
        shortLine(accounts.costDebit, -row.cost);
    }
    return true;
}

bool BookkeepingRun::WriteBatchRow(const Row& row, bool write) {
    const bool payment = row.code.startsWith(kPayment);
    if (!AccountsFit(row, payment)) return false;
    const Accounts& accounts = *row.accounts;
    if (!CodesFit(row, {row.contractNo, accounts.priceDebit, accounts.priceCredit, accounts.costDebit,
                        accounts.costCredit},
                  u'\t')) return false;
    if (!payment && !IsZero(row.amount)) {
        if (row.totalAccount.isEmpty()) {
            Report("Missing Sales Code Translation: AA for " + row.contractNo);
            return false;
        }
        if (!CodesFit(row, {row.totalAccount}, u'\t')) return false;
    }
    if (!write) return true;
    if (!batch_.open || batch_.contractNo != row.contractNo || batch_.location != row.location ||
        batch_.totalAccount != row.totalAccount || std::floor(batch_.date) != std::floor(row.date)) {
        CloseBatch();
        batch_ = Batch{true, row.date, row.contractNo, row.location, row.totalAccount, Currency()};
        WriteHeader(row.contractName);
    }
    if (payment) {
        CMSDetailLine(accounts.priceDebit, QStringLiteral("D"), row.amount);
        CMSDetailLine(accounts.priceCredit, QStringLiteral("C"), row.amount);
    } else {
        CMSDetailLine(accounts.priceCredit, QStringLiteral("C"), row.amount);
    }
    CMSDetailLine(accounts.costDebit, QStringLiteral("D"), row.cost);
    CMSDetailLine(accounts.costCredit, QStringLiteral("C"), row.cost);
    return true;
}

// The accounts of the row's code at its location, looked up once a location and code a run: a
// look-up per entry would be an exchange per entry with a server.
bool BookkeepingRun::LookUpAccounts(Row& row) {
    const std::pair<int, QString> key{row.location, row.code};
    auto known = accountsByCode_.find(key);
    if (known == accountsByCode_.end()) {
        std::optional<Accounts> found;
        if (FindBKTranslation(translation_.get(), key.first, row.code))
            found = Accounts{FieldText(translation_.get(), "PriceDebit"), FieldText(translation_.get(), "PriceCredit"),
                             FieldText(translation_.get(), "CostDebit"), FieldText(translation_.get(), "CostCredit")};
        known = accountsByCode_.emplace(key, found).first;
    }
    if (!known->second) {
        Report("Missing Sales Code Translation: " + row.code + " for location " + row.locationText);
        return false;
    }
    row.accounts = known->second;
    return true;
}

// Every account the row's amount and cost need. A row that lacks one is reported and left out,
// so that no export entry is written half.
bool BookkeepingRun::AccountsFit(const Row& row, bool bothPriceAccounts) {
    if (!row.accounts) return false;
    const Accounts& accounts = *row.accounts;
    const bool priceMissing = !IsZero(row.amount) && (accounts.priceCredit.isEmpty() ||
                                                      (bothPriceAccounts && accounts.priceDebit.isEmpty()));
    const bool costMissing = !IsZero(row.cost) && (accounts.costDebit.isEmpty() || accounts.costCredit.isEmpty());
    if (!priceMissing && !costMissing) return true;
    Report("Missing account in Sales Code Translation: " + row.code + " for location " + row.locationText);
    return false;
}

// The total account ("AA") of a location, looked up once per location and run; empty for none.
QString BookkeepingRun::TotalAccount(int location) {
    auto known = totalAccounts_.find(location);
    if (known == totalAccounts_.end()) {
        const bool found = FindBKTranslation(translation_.get(), location, kTotalCode);
        known = totalAccounts_.emplace(location, found ? FieldText(translation_.get(), "PriceDebit") : QString()).first;
    }
    return known->second;
}

// A contract number or account that would shift the fields or lines of the file is not
// altered (the entry would reach another account): the row is reported and left out.
bool BookkeepingRun::CodesFit(const Row& row, std::initializer_list<QString> codes, QChar separator) {
    for (const QString& code : codes) {
        if (FitsBookkeepingField(code, separator)) continue;
        Report("The contract number or an account of " + row.code + " for " +
               BookkeepingField(row.contractNo, false) +
               " holds a separator, quote or line break that the posting file cannot carry; the row was left out.");
        return false;
    }
    return true;
}

void BookkeepingRun::CloseBatch() {
    if (batch_.open && !IsZero(batch_.total)) WriteTotal();
    batch_ = Batch{};
}

// The batch's total goes to the total account its entries were placed with.
void BookkeepingRun::WriteTotal() {
    if (!file_) return;
    const QString text = "Total: " + Day(batch_.date) + ", " + batch_.contractNo;
    file_->WriteFormat("D\t%s\t\"%s\"\tD\t%s\t\r\n", Text(batch_.totalAccount).constData(),
                       Text(BookkeepingField(text, true)).constData(), Text(BookkeepingAmount(batch_.total)).constData());
}

void BookkeepingRun::WriteHeader(const QString& contractName) {
    if (!file_) return;
    file_->WriteFormat("H\t%s\t%s\t%s\t\r\n", Text(Day(row_->date)).constData(), Text(row_->contractNo).constData(),
                       Text(BookkeepingField(contractName, false)).constData());
}

// ---- Lines of a batch --------------------------------------------------------------------------

bool BookkeepingRun::FindBKTranslation(QORTable* translation, int location, const QString& saleCode) {
    if (!translation || !translation->FindFieldMsg(QStringLiteral("Location"))) return false;
    return translation->Locate(QStringLiteral("Location;SaleCode"), std::vector<Variant>{Variant(location), Variant(saleCode)});
}

void BookkeepingRun::CMSHeaderLine(QORTable* contract) {
    if (!file_) return;
    const TField* name = contract ? contract->GetLastFirstMiddle() : nullptr;
    const TDateTime date = row_ ? row_->date : xactions_.FieldByName(QStringLiteral("Date"))->AsDateTime();
    file_->WriteFormat("H\t%s\t%s\t%s\t\r\n", Text(Day(date)).constData(),
                       Text(row_ ? row_->contractNo : FieldText(&xactions_, "ContractNo")).constData(),
                       Text(BookkeepingField(name ? name->DisplayText() : QString(), false)).constData());
}

void BookkeepingRun::CMSDetailLine(const QString& account, const QString& side, Currency amount) {
    if (!file_ || IsZero(amount)) return;
    file_->WriteFormat("D\t%s\t\"%s\"\t%s\t%s\t\r\n", Text(account).constData(),
                       Text(BookkeepingField(row_ ? row_->description : FieldText(&xactions_, "Description1"), true))
                           .constData(),
                       Text(side).constData(), Text(BookkeepingAmount(amount)).constData());
}

void BookkeepingRun::CMSTotalLine(int location, TDateTime batchDate, Currency total) {
    if (!file_) return;
    if (!FindBKTranslation(translation_.get(), location, kTotalCode)) {
        Report("Missing Sales Code Translation: AA for " + batch_.contractNo);
        return;
    }
    const QString text = "Total: " + Day(batchDate) + ", " + batch_.contractNo;
    file_->WriteFormat("D\t%s\t\"%s\"\tD\t%s\t\r\n", Text(FieldText(translation_.get(), "PriceDebit")).constData(),
                       Text(BookkeepingField(text, true)).constData(), Text(BookkeepingAmount(total)).constData());
}

// ---- Putting the export in place ---------------------------------------------------------------

// The rows are marked posted, and what was sent recorded, in one transaction with the run's
// token; the finished file goes in place once the outermost transaction around them has
// committed (PostingExport), so that a file in place is always one whose lines are marked. A run
// inside a caller's transaction leaves its file waiting for that transaction's end.
bool BookkeepingRun::PutInPlace(const std::vector<QORArXactionTable::ExportedLine>& taken,
                                const HeldKeys& heldBefore) {
    const QString target = xactions_.PostingFileName;
    const bool hasFile = file_ != nullptr;
    if (hasFile) {
        const FileState state = FileReady(taken.empty() && heldBefore.empty());
        if (state != FileState::ToPlace) return state == FileState::LeftAsItWas;
    }
    bool committed = false;
    {
        AdminTransaction transaction(QStringLiteral("Posting"));
        if (hasFile && !export_->PlaceAtTheEndOf(xactions_.Db(), AfterCommit)) {
            transaction.Fail();
        } else if ((hasFile && !RecordRun()) || !Reached(PendingRecorded) || !MarkAll(taken, heldBefore) ||
                   !Reached(MarksWritten)) {
            transaction.Fail();
        } else if (hasFile && !export_->TargetAsNoted()) {
            Report("Another posting run put a posting file at " + target + " meanwhile; nothing was marked posted.");
            transaction.Fail();
        }
        committed = transaction.Commit();
        if (!committed && transaction.OutcomeUnknown()) {
            Report(QStringLiteral("Posting failed: whether the marks were stored could not be found out. The next "
                                  "posting run puts the posting file in place if they were."));
            return false;
        }
    }
    if (!committed) {
        try {
            xactions_.Refresh();
        } catch (...) {
            Report(ErrorText(std::current_exception()));
        }
        Report(QStringLiteral("Posting failed; nothing was marked posted and no posting file was replaced."));
        return false;
    }
    if (!hasFile) {
        Reached(Committed);
        return true;
    }
    if (!export_->Ended()) {
        Report("The posting file goes to " + target + " once the work this posting run is part of is saved.");
        return true;
    }
    if (!export_->Said().isEmpty()) Report(export_->Said());
    return true;
}

// The file written whole, and the person's leave to replace the one at the target; the file is
// dropped when the run stops here. A run with nothing to post leaves a file there as it is.
BookkeepingRun::FileState BookkeepingRun::FileReady(bool nothingTaken) {
    const QString target = xactions_.PostingFileName;
    const bool written = file_->Close();
    const QString reason = file_->Error();
    file_.reset();
    const auto stop = [this](const QString& said, FileState state = FileState::Failed) {
        export_->Drop();
        export_.reset();
        Report(said);
        return state;
    };
    if (!written) return stop("Unable to write the posting file " + target + " (" + reason + "); nothing was marked posted.");
    if (!export_->TargetAsNoted())
        return stop("Another posting run put a posting file at " + target + " meanwhile; nothing was marked posted.");
    if (QFileInfo::exists(target)) {
        if (nothingTaken) return stop("Nothing to post; " + target + " was left as it was.", FileState::LeftAsItWas);
        if (!YesNoBoxDefaultNo("The posting file " + target + " already exists. Replace it?", "Posting"))
            return stop(QStringLiteral("Posting cancelled; nothing was marked posted."));
    }
    if (const QString refusal = export_->TargetRefusal(); !refusal.isEmpty())
        return stop("Unable to put the posting file in place: " + target + ": " + refusal);
    if (!Reached(FileWritten))
        return stop(QStringLiteral("Posting failed; nothing was marked posted and no posting file was replaced."));
    return FileState::ToPlace;
}

bool BookkeepingRun::Reached(Step step) const { return !OnStep || OnStep(step); }

bool BookkeepingRun::AfterCommit(PostingExport::Moment moment) {
    return !OnStep || OnStep(moment == PostingExport::Moment::Committed ? Committed : FileInPlace);
}

// The run's token, in the transaction of its marks: committed with them or not at all, it is all
// a later start of this workstation asks the database about the run.
bool BookkeepingRun::RecordRun() {
    try {
        xactions_.Db().ExecuteNative(QStringLiteral("INSERT INTO %1 (XactionTable, Token) VALUES (?, ?)").arg(held::kRunsTable),
                                     {Variant(held::TableKey(xactions_.Table().sqlName)), Variant(export_->Token())});
        return true;
    } catch (const EADSDatabaseError& error) {
        if (error.ACEErrorCode == EADSDatabaseError::TableLocked) {
            Report(error.Message);
            return false;
        }
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
        return false;
    } catch (...) {
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
        return false;
    }
}

// Runs of this workstation that stopped, into this database, settled from their journals.
void BookkeepingRun::SettleStoppedRuns() {
    for (const QString& said : PostingExport::SettleStoppedRuns(xactions_.Db())) Report(said);
}

// Each line is marked only as it was exported and while no other run has taken it: a line
// changed, posted or deleted meanwhile fails the whole run, whose file then goes nowhere.
bool BookkeepingRun::MarkAll(const std::vector<QORArXactionTable::ExportedLine>& taken,
                             const HeldKeys& heldBefore) {
    QORArXactionTable::MarkOutcome outcome;
    bool heldReplaced = true;
    try {
        qor::db::Database& db = xactions_.Db();
        outcome = xactions_.MarkExported(taken);
        if (outcome.AllMarked()) heldReplaced = held::Replace(db, xactions_.Table().sqlName, sent_, heldBefore);
    } catch (const EADSDatabaseError& error) {
        // A line another workstation holds past the wait is its sentence alone, in the log with the
        // run's other reasons, not an engine error with its number.
        if (error.ACEErrorCode == EADSDatabaseError::TableLocked) {
            Report(error.Message);
            return false;
        }
        AdsShowError(error, "Error Posting " + xactions_.GetFullName());
        return false;
    } catch (const EDBEngineError& error) {
        AdsShowError(error, "Error Posting " + xactions_.GetFullName());
        return false;
    } catch (...) {
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
        return false;
    }
    if (!heldReplaced) {
        Report(QStringLiteral("Another posting run sent some of these transactions meanwhile."));
        Report(QStringLiteral("Run the posting again: it takes up the transactions as they are now."));
        return false;
    }
    if (outcome.AllMarked()) return true;
    if (outcome.deleted > 0)
        Report(QStringLiteral("%1 transaction(s) taken up by this run were deleted meanwhile.").arg(outcome.deleted));
    if (outcome.changed > 0)
        Report(QStringLiteral("%1 transaction(s) taken up by this run were changed at another workstation meanwhile.")
                   .arg(outcome.changed));
    if (outcome.postedElsewhere > 0)
        Report(QStringLiteral("%1 transaction(s) taken up by this run were posted by another run meanwhile.")
                   .arg(outcome.postedElsewhere));
    Report(QStringLiteral("Run the posting again: it takes up the transactions as they are now."));
    return false;
}

// ---- Reset -------------------------------------------------------------------------------------

bool BookkeepingRun::ResetPosting(TDateTime date) {
    ShowText(log_, QString());
    ShowText(log_, "Resetting posted flags: transactions on and before " + Day(date) + " are marked posted.");
    SaveActive active(&xactions_, QorAsIs);
    xactions_.SetFiltered(false);
    if (!active.Open(QStringLiteral("Resetting posted flags"))) return false;
    const TField* dated = xactions_.FindField(QStringLiteral("Date"));
    if (!xactions_.FindField(QStringLiteral("Posted")) || !dated) return false;
    if (log_) log_->SetRunningCountFormat(QStringLiteral("\t%d records Processed"));
    AdminTransaction transaction(QStringLiteral("Resetting posted flags"));
    // The flags say what bookkeeping holds: every line on or before the date as it stands, nothing
    // of the others. The record of those lines follows them in the same transaction; the records
    // of lines the table does not show (another contract's, a deleted line's) stay.
    struct KeptByReset {
        explicit KeptByReset(QORArXactionTable& t) : table(t) { table.heldKeptByCaller_ = true; }
        ~KeptByReset() { table.heldKeptByCaller_ = false; }
        QORArXactionTable& table;
    } kept(xactions_);
    try {
        held::EnsureTables(xactions_.Db());
        std::vector<QString> lines;
        for (xactions_.First(); !xactions_.Eof(); xactions_.Next()) {
            lines.push_back(FieldText(&xactions_, held::kLineKey));
            if (!MarkRow(std::floor(dated->AsDateTime()) <= std::floor(date))) {
                transaction.Fail();
                break;
            }
            CountRow();
        }
        if (!transaction.Failed()) held::Forget(xactions_.Db(), xactions_.Table().sqlName, lines);
    } catch (...) {
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
        transaction.Fail();
    }
    if (!transaction.Commit()) {
        try {
            xactions_.Refresh();
        } catch (...) {
        }
        Report(QStringLiteral("Resetting posted flags failed; no flag was changed."));
        return false;
    }
    ShowText(log_, QStringLiteral("End of process"));
    return true;
}

bool BookkeepingRun::MarkRow(bool posted) {
    xactions_.MarkPosting(posted);
    if (!xactions_.PostFailed()) return true;
    xactions_.Cancel();
    return false;
}

// ---- Helpers -----------------------------------------------------------------------------------

int BookkeepingRun::ContractLocation() const {
    const QORTable* contract = contractOfRow_ ? contractOfRow_ : contract_.get();
    const TField* field = contract && !contract->IsEmpty() ? contract->FindField(QStringLiteral("LocationID")) : nullptr;
    return field ? field->AsInteger() : 0;
}

QString BookkeepingRun::ContractText(const char* field) const {
    QORTable* contract = contractOfRow_ ? contractOfRow_ : contract_.get();
    return contract && !contract->IsEmpty() ? FieldText(contract, field) : QString();
}

void BookkeepingRun::Report(const QString& text) const { ShowText(log_, text); }

held::Entry BookkeepingRun::HeldEntry(const Row& row) const {
    held::Entry entry;
    entry.lineKey = row.lineKey;
    entry.location = row.location;
    entry.contractName = row.contractName;
    entry.accounted = row.accounts.has_value();
    if (row.accounts) {
        entry.priceDebit = row.accounts->priceDebit;
        entry.priceCredit = row.accounts->priceCredit;
        entry.costDebit = row.accounts->costDebit;
        entry.costCredit = row.accounts->costCredit;
    }
    entry.totalAccount = row.totalAccount;
    return entry;
}

void BookkeepingRun::CountRow() {
    ++count_;
    if (log_) log_->SetRunningCountTotal(count_);
}

}  // namespace qor

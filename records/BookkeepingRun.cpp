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
#include "platform/db/EDBEngineError.h"
#include "platform/db/OneStep.h"
#include "platform/db/TDataSource.h"
#include "platform/rtl/AtomicFile.h"
#include "qorfiles/TFlatFile.h"
#include "records/ContractTypes.h"
#include "records/QORArXactionTable.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace qor {

namespace {

const QString kTotalCode = QStringLiteral("AA");
const QString kPayment = QStringLiteral("PM");

QByteArray Text(const QString& text) { return text.toUtf8(); }

// The export a run replaces, kept under a second name until the run's marks are committed, so
// that a run whose marks are rolled back leaves the file as it found it.
class EarlierExport {
public:
    EarlierExport(const QString& target, bool replacing) : target_(QFile::encodeName(target)) {
        if (!replacing || !QFileInfo(target).isFile()) return;
        kept_ = target_ + ".earlier";
        ::unlink(kept_.constData());  // one a run that died left behind
        if (::link(target_.constData(), kept_.constData()) != 0) failed_ = true;
    }
    ~EarlierExport() {
        if (!kept_.isEmpty()) ::unlink(kept_.constData());
    }
    EarlierExport(const EarlierExport&) = delete;
    EarlierExport& operator=(const EarlierExport&) = delete;
    // False when the earlier export could not be kept: it is then not replaced.
    bool Kept() const { return !failed_; }
    // The target as it was before the run renamed its export over it.
    void PutBack() {
        if (kept_.isEmpty()) {
            ::unlink(target_.constData());
        } else if (::rename(kept_.constData(), target_.constData()) == 0) {
            kept_.clear();
        }
    }

private:
    QByteArray target_;
    QByteArray kept_;
    bool failed_ = false;
};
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
    int id = 0;
    QString code;
    QString contractNo;
    QString description;
    TDateTime date = 0;
    Currency amount;
    Currency cost;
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
    if (!OpenLinkedTables()) return false;
    if (writes) file_ = std::make_unique<TFlatFile>(nullptr, TempFileName(), fmCreate);

    std::vector<QORArXactionTable::ExportedLine> taken;
    for (xactions_.First(); !xactions_.Eof(); xactions_.Next()) {
        if (!Due(date)) continue;
        const Row row = ReadRow();
        if (!WriteRow(row)) continue;
        if (!row.code.startsWith(kPayment)) batch_.total += row.amount;
        taken.push_back({xactions_.GetBookmark().rowId, row.contractNo, row.code, row.date, row.amount, row.cost});
        CountRow();
    }
    if (type_ == BookkeepingBatch) CloseBatch();
    CloseLinkedTables();
    const bool kept = PutInPlace(taken);
    ShowText(log_, QString());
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
    translation_.reset();
    contract_.reset();
    source_.reset();
}

QString BookkeepingRun::TempFileName() const { return xactions_.PostingFileName + QStringLiteral(".tmp"); }

// Rows already posted, dated after the cut-off, or with neither amount nor cost stay as they are.
bool BookkeepingRun::Due(TDateTime cutoff) {
    if (xactions_.FieldByName(QStringLiteral("Posted"))->AsBoolean()) return false;
    if (std::floor(xactions_.FieldByName(QStringLiteral("Date"))->AsDateTime()) > std::floor(cutoff)) return false;
    return !IsZero(xactions_.FieldByName(QStringLiteral("Amount"))->AsCurrency()) ||
           !IsZero(xactions_.FieldByName(QStringLiteral("Cost"))->AsCurrency());
}

BookkeepingRun::Row BookkeepingRun::ReadRow() {
    Row row;
    row.id = FieldText(&xactions_, "ID").trimmed().toInt();
    row.code = FieldText(&xactions_, "SaleCode");
    row.contractNo = FieldText(&xactions_, "ContractNo");
    row.description = FieldText(&xactions_, "Description1");
    row.date = xactions_.FieldByName(QStringLiteral("Date"))->AsDateTime();
    row.amount = xactions_.FieldByName(QStringLiteral("Amount"))->AsCurrency();
    row.cost = xactions_.FieldByName(QStringLiteral("Cost"))->AsCurrency();
    return row;
}

// True when the row is taken up: written in the run's format (or nothing to write).
bool BookkeepingRun::WriteRow(const Row& row) {
    switch (type_) {
    case BookkeepingListing:
        file_->WriteFormat("%s, %s\r\n", Text(FormatDate(row.date, "m/d/yyyy")).constData(),
                           Text(BookkeepingField(row.description, false)).constData());
        return true;
    case BookkeepingComma:
        return WriteCommaRow(row);
    case BookkeepingBatch:
        return WriteBatchRow(row);
    default:
        return true;
    }
}

// A line goes out under the contract number it holds, so that a correction of a line sent under
// the contract's earlier number takes it back where it was sent.
bool BookkeepingRun::WriteCommaRow(const Row& row) {
    Accounts accounts;
    if (!RowAccounts(row, true, accounts)) return false;
    const QString contractNo = row.contractNo.isEmpty() ? ContractText("ContractNo") : row.contractNo;
    if (!CodesFit(row, {ContractText("ContractNo"), contractNo, accounts.priceDebit, accounts.priceCredit,
                        accounts.costDebit, accounts.costCredit},
                  u',')) return false;
    const int n = ++number_;
    auto shortLine = [&](const QString& account, Currency amount) {
        file_->WriteFormat("%d,,,,,%s,%s\r\n", n, Text(account).constData(), Text(BookkeepingAmount(amount)).constData());
    };
    if (!IsZero(row.amount)) {
        file_->WriteFormat("%d,%s,10,%s,\"%s\",%s,%s\r\n", n, Text(FormatDate(row.date, "mm/dd/yy")).constData(),
                           Text(contractNo).constData(), Text(BookkeepingField(row.description, true)).constData(),
                           Text(accounts.priceDebit).constData(), Text(BookkeepingAmount(row.amount)).constData());
        shortLine(accounts.priceCredit, -row.amount);
    }
    if (!IsZero(row.cost)) {
        shortLine(accounts.costCredit, row.cost);
        shortLine(accounts.costDebit, -row.cost);
    }
    return true;
}

bool BookkeepingRun::WriteBatchRow(const Row& row) {
    const bool payment = row.code.startsWith(kPayment);
    Accounts accounts;
    if (!RowAccounts(row, payment, accounts)) return false;
    if (!CodesFit(row, {row.contractNo, accounts.priceDebit, accounts.priceCredit, accounts.costDebit,
                        accounts.costCredit},
                  u'\t')) return false;
    if (!payment && !HasTotalAccount(row)) return false;
    if (!batch_.open || batch_.id != row.id || batch_.contractNo != row.contractNo ||
        std::floor(batch_.date) != std::floor(row.date)) {
        CloseBatch();
        batch_ = Batch{true, row.id, row.date, row.contractNo, ContractLocation(), Currency()};
        CMSHeaderLine(contract_.get());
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

// The row's own translation, with every account its amount and cost need. A row that lacks
// one is reported and left out, so that no export entry is written half.
bool BookkeepingRun::RowAccounts(const Row& row, bool bothPriceAccounts, Accounts& accounts) {
    const QString where = row.code + " for location " + ContractText("Location");
    if (!FindBKTranslation(translation_.get(), ContractLocation(), row.code)) {
        Report("Missing Sales Code Translation: " + where);
        return false;
    }
    accounts = {FieldText(translation_.get(), "PriceDebit"), FieldText(translation_.get(), "PriceCredit"),
                FieldText(translation_.get(), "CostDebit"), FieldText(translation_.get(), "CostCredit")};
    const bool priceMissing = !IsZero(row.amount) && (accounts.priceCredit.isEmpty() ||
                                                      (bothPriceAccounts && accounts.priceDebit.isEmpty()));
    const bool costMissing = !IsZero(row.cost) && (accounts.costDebit.isEmpty() || accounts.costCredit.isEmpty());
    if (priceMissing || costMissing) {
        Report("Missing account in Sales Code Translation: " + where);
        return false;
    }
    return true;
}

// A row whose amount goes into the batch total needs the location's total account, which is
// looked up once per location and run: a lookup per row would be an exchange per row with a server.
bool BookkeepingRun::HasTotalAccount(const Row& row) {
    if (IsZero(row.amount)) return true;
    const int location = ContractLocation();
    auto known = totalAccounts_.find(location);
    if (known == totalAccounts_.end()) {
        const bool found = FindBKTranslation(translation_.get(), location, kTotalCode);
        known = totalAccounts_.emplace(location, found ? FieldText(translation_.get(), "PriceDebit") : QString()).first;
    }
    if (!known->second.isEmpty()) return CodesFit(row, {known->second}, u'\t');
    Report("Missing Sales Code Translation: AA for " + row.contractNo);
    return false;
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
    if (batch_.open && !IsZero(batch_.total)) CMSTotalLine(batch_.location, batch_.date, batch_.total);
    batch_ = Batch{};
}

// ---- Lines of a batch --------------------------------------------------------------------------

bool BookkeepingRun::FindBKTranslation(QORTable* translation, int location, const QString& saleCode) {
    if (!translation || !translation->FindFieldMsg(QStringLiteral("Location"))) return false;
    return translation->Locate(QStringLiteral("Location;SaleCode"), std::vector<Variant>{Variant(location), Variant(saleCode)});
}

void BookkeepingRun::CMSHeaderLine(QORTable* contract) {
    if (!file_) return;
    const TField* name = contract ? contract->GetLastFirstMiddle() : nullptr;
    file_->WriteFormat("H\t%s\t%s\t%s\t\r\n",
                       Text(Day(xactions_.FieldByName(QStringLiteral("Date"))->AsDateTime())).constData(),
                       Text(FieldText(&xactions_, "ContractNo")).constData(),
                       Text(BookkeepingField(name ? name->DisplayText() : QString(), false)).constData());
}

void BookkeepingRun::CMSDetailLine(const QString& account, const QString& side, Currency amount) {
    if (!file_ || IsZero(amount)) return;
    file_->WriteFormat("D\t%s\t\"%s\"\t%s\t%s\t\r\n", Text(account).constData(),
                       Text(BookkeepingField(FieldText(&xactions_, "Description1"), true)).constData(),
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

// The export goes in place and the rows are marked posted together: the marks are made in one
// transaction, the finished file renamed over the target, and only then is it committed. A commit
// that fails puts the earlier export back, so that the file and the marks never disagree.
bool BookkeepingRun::PutInPlace(const std::vector<QORArXactionTable::ExportedLine>& taken) {
    const QString target = xactions_.PostingFileName;
    const QString temp = TempFileName();
    const bool hasFile = file_ != nullptr;
    if (hasFile) {
        const bool written = file_->Close();
        const QString reason = file_->Error();
        file_.reset();
        if (!written) {
            Report("Unable to write the posting file " + target + " (" + reason + "); nothing was marked posted.");
            return false;
        }
        if (QFileInfo::exists(target)) {
            if (taken.empty()) {
                QFile::remove(temp);
                Report("Nothing to post; " + target + " was left as it was.");
                return true;
            }
            if (!YesNoBoxDefaultNo("The posting file " + target + " already exists. Replace it?", "Posting")) {
                QFile::remove(temp);
                Report(QStringLiteral("Posting cancelled; nothing was marked posted."));
                return false;
            }
        }
    }
    AdminTransaction transaction(QStringLiteral("Posting"));
    EarlierExport earlier(target, hasFile);
    bool renamed = false;
    if (!MarkAll(taken)) {
        transaction.Fail();
    } else if (hasFile) {
        renamed = earlier.Kept() &&
                  std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0;
        if (!renamed) {
            Report("Unable to put the posting file in place: " + target + ": " + qor::SystemErrorText(errno));
            transaction.Fail();
        }
    }
    if (transaction.Commit()) return true;
    xactions_.Refresh();
    if (renamed) earlier.PutBack();
    QFile::remove(temp);
    Report(QStringLiteral("Posting failed; nothing was marked posted and no posting file was replaced."));
    return false;
}

// Each line is marked only as it was exported and while no other run has taken it: a line
// changed, posted or deleted meanwhile fails the whole run, whose file then goes nowhere.
bool BookkeepingRun::MarkAll(const std::vector<QORArXactionTable::ExportedLine>& taken) {
    QORArXactionTable::MarkOutcome outcome;
    try {
        outcome = xactions_.MarkExported(taken);
    } catch (const EDBEngineError& error) {
        AdsShowError(error, "Error Posting " + xactions_.GetFullName());
        return false;
    } catch (...) {
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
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
    try {
        for (xactions_.First(); !xactions_.Eof(); xactions_.Next()) {
            if (!MarkRow(std::floor(dated->AsDateTime()) <= std::floor(date))) {
                transaction.Fail();
                break;
            }
            CountRow();
        }
    } catch (...) {
        Report("Error Posting " + xactions_.GetFullName() + ": " + ErrorText(std::current_exception()));
        transaction.Fail();
    }
    if (!transaction.Commit()) {
        xactions_.Refresh();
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
    const TField* field = contract_ && !contract_->IsEmpty() ? contract_->FindField(QStringLiteral("LocationID")) : nullptr;
    return field ? field->AsInteger() : 0;
}

QString BookkeepingRun::ContractText(const char* field) const {
    return contract_ && !contract_->IsEmpty() ? FieldText(contract_.get(), field) : QString();
}

void BookkeepingRun::Report(const QString& text) const { ShowText(log_, text); }

void BookkeepingRun::CountRow() {
    ++count_;
    if (log_) log_->SetRunningCountTotal(count_);
}

}  // namespace qor

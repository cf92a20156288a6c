#include "CaseContractLines.h"
#include "CaseContract.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <QScopedValueRollback>
#include <cmath>

namespace {

// New tax lines are dated the day the tax is worked out, as the demo case dates its own.
TDateTime TaxDay() { return std::floor(qor::ui().Now()); }

// Why, as the tax step said it, joins the refusal of the write it stopped: the person is told once.
QString TaxNotWorkedOut(const QString& contractNo, QString why) {
    QString refusal = QStringLiteral("the sales tax of contract %1 could not be worked out").arg(contractNo);
    while (why.endsWith(QLatin1Char('.'))) why.chop(1);
    return why.isEmpty() ? refusal : refusal + QStringLiteral(": ") + why;
}

}  // namespace

CaseContractLines::CaseContractLines() {
    lines_.SetContractType(IsAtneed);
    taxLines_.SetContractType(IsAtneed);
    // A new line shows its contract's number and case at once.
    lines_.AfterInsert = [this](TDataSet*) { lines_.UpdateFromContract(&contract_); };
    // Backed out of the payment's question: the line waits in its editor as typed, and the
    // person, who chose it, is told nothing more.
    lines_.BeforePost = [this](TDataSet*) {
        if (!SettleAsPayment(lines_)) throw ERecordRefused(QString());
    };
    lines_.AfterPost = [this](TDataSet*) {
        changed_ = true;
        ++storedLines_;
    };
    lines_.AfterDelete = [this](TDataSet*) { changed_ = true; };
    lines_.SetFollowLines([this] { return FollowLines(); }, [this] { Undone(); });
    contract_.SetTaxStep([this] { return TaxOfSettings(); }, [this] { taxLines_.Refresh(); });
    contract_.OnTaxRefused = [this](const QString& why) { taxRefusal_ = why; };
}

CaseContractLines::~CaseContractLines() = default;

bool CaseContractLines::Open(const QString& caseNumber) {
    if (!OpenCaseContractRow(contract_, caseNumber)) {
        problem_ = QStringLiteral("No at-need contract to edit");
        return false;
    }
    contractSource_.reset(contract_.MakeDataSource());
    for (QORArXactionTable* lines : {static_cast<QORArXactionTable*>(&lines_), &taxLines_}) {
        lines->SetMaster(QStringLiteral("ID"), contractSource_.get(), QStringLiteral("ID"));
        if (!lines->Open()) {
            problem_ = QStringLiteral("The contract's transactions did not open");
            return false;
        }
    }
    return true;
}

QString CaseContractLines::ContractNo() const { return contract_.FieldByName("ContractNo")->AsString(); }

QString CaseContractLines::FollowLines() {
    const QScopedValueRollback working(workingOutTax_, true);
    taxLines_.Refresh();
    taxRefusal_.clear();
    if (StoreCaseContractTotals(contract_, taxLines_, TaxDay())) return QString();
    if (contract_.PostFailed()) return QStringLiteral("the totals of contract %1 could not be stored").arg(ContractNo());
    return TaxNotWorkedOut(ContractNo(), taxRefusal_);
}

// The contract may hold totals that were rolled back with the line.
void CaseContractLines::Undone() {
    if (contract_.IsPostable()) contract_.Cancel();
    contract_.Refresh();
    taxLines_.Refresh();
}

// The tax step's own post of the contract carries settings it has just worked the tax out from.
QString CaseContractLines::TaxOfSettings() {
    if (workingOutTax_) return QString();
    taxLines_.Refresh();
    taxRefusal_.clear();
    return WorkOutCaseContractTotals(contract_, taxLines_, TaxDay()) ? QString() : TaxNotWorkedOut(ContractNo(), taxRefusal_);
}

bool CaseContractLines::Recalculate() {
    const QScopedValueRollback working(workingOutTax_, true);
    // Outside a write of the windows' the tax step tells a refusal itself.
    const QScopedValueRollback toldByTheStep(contract_.OnTaxRefused, std::function<void(const QString&)>());
    const bool stored = RecalculateCaseContract(contract_, taxLines_, TaxDay());
    lines_.Refresh();
    return stored;
}

bool CaseContractLines::Retotal() {
    taxLines_.Refresh();
    const bool stored = RetotalCaseContract(contract_, taxLines_);
    lines_.Refresh();
    return stored;
}

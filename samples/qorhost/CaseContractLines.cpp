#include "CaseContractLines.h"
#include "CaseContract.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <cmath>

namespace {

// New tax lines are dated the day the tax is worked out, as the demo case dates its own.
TDateTime TaxDay() { return std::floor(qor::ui().Now()); }

}  // namespace

CaseContractLines::CaseContractLines() {
    lines_.SetContractType(IsAtneed);
    taxLines_.SetContractType(IsAtneed);
    // A new line shows its contract's number and case at once.
    lines_.AfterInsert = [this](TDataSet*) { lines_.UpdateFromContract(&contract_); };
    lines_.BeforePost = [this](TDataSet*) { SettleAsPayment(lines_); };
    lines_.AfterPost = [this](TDataSet*) { changed_ = true; };
    lines_.AfterDelete = [this](TDataSet*) { changed_ = true; };
    lines_.SetFollowLines([this] { return FollowLines(); }, [this] { Undone(); });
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
    taxLines_.Refresh();
    if (StoreCaseContractTotals(contract_, taxLines_, TaxDay())) return QString();
    if (contract_.PostFailed()) return QStringLiteral("the totals of contract %1 could not be stored").arg(ContractNo());
    return QStringLiteral("the sales tax of contract %1 could not be worked out").arg(ContractNo());
}

// The contract may hold totals that were rolled back with the line.
void CaseContractLines::Undone() {
    if (contract_.IsPostable()) contract_.Cancel();
    contract_.Refresh();
    taxLines_.Refresh();
}

bool CaseContractLines::Recalculate() {
    const bool stored = RecalculateCaseContract(contract_, taxLines_, TaxDay());
    lines_.Refresh();
    return stored;
}

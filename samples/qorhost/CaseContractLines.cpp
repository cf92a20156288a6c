#include "CaseContractLines.h"
#include "CaseContract.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"
#include <cmath>

CaseContractLines::CaseContractLines() {
    lines_.SetContractType(IsAtneed);
    // A new line shows its contract's number and case at once.
    lines_.AfterInsert = [this](TDataSet*) { lines_.UpdateFromContract(&contract_); };
    lines_.BeforePost = [this](TDataSet*) { SettleAsPayment(lines_); };
    lines_.AfterPost = [this](TDataSet*) { changed_ = true; };
    lines_.AfterDelete = [this](TDataSet*) { changed_ = true; };
}

CaseContractLines::~CaseContractLines() = default;

bool CaseContractLines::Open(const QString& caseNumber) {
    if (!OpenCaseContractRow(contract_, caseNumber)) {
        problem_ = QStringLiteral("No at-need contract to edit");
        return false;
    }
    contractSource_.reset(contract_.MakeDataSource());
    lines_.SetMaster(QStringLiteral("ID"), contractSource_.get(), QStringLiteral("ID"));
    if (!lines_.Open()) {
        problem_ = QStringLiteral("The contract's transactions did not open");
        return false;
    }
    return true;
}

QString CaseContractLines::ContractNo() const { return contract_.FieldByName("ContractNo")->AsString(); }

bool CaseContractLines::SettleChanges() { return !changed_ || Recalculate(); }

// New tax lines are dated the day the tax is worked out, as the demo case dates its own.
bool CaseContractLines::Recalculate() {
    const bool stored = RecalculateCaseContract(contract_, lines_, std::floor(qor::ui().Now()));
    changed_ = false;
    everSettled_ = true;
    lines_.Refresh();
    return stored;
}

#include "CaseContract.h"
#include "platform/rtl/Variant.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"

bool OpenCaseContractRow(QORArContractTable& contracts, const QString& caseNumber) {
    contracts.SetName(QStringLiteral("Atneed"));
    if (!contracts.Open() || contracts.NoRecords()) return false;
    if (caseNumber.isEmpty()) {
        contracts.Last();
        return true;
    }
    return contracts.Locate(QStringLiteral("ContractNo"), Variant(caseNumber));
}

QString CaseContractPaymentLabel(QORArXactionTable& payments) {
    QString description = payments.GetDescription1()->AsString().trimmed();
    if (description.isEmpty()) description = QStringLiteral("Payment");
    return payments.FieldByName("Date")->DisplayText() + QStringLiteral("  ") + description;
}

void SettleAsPayment(QORArXactionTable& line) {
    if (line.SalesSubClass() != QLatin1String("PY")) return;
    if (TField* amount = line.GetAmount(); amount && amount->AsCurrency() > Currency()) amount->SetAsCurrency(-amount->AsCurrency());
    line.SetOnContract(false);
}

bool RecalculateCaseContract(QORArContractTable& contract, QORArXactionTable& lines, TDateTime taxDate) {
    contract.CalculateTax(&lines, taxDate);
    contract.CalculateTotals(&lines, 0, 0);
    if (contract.IsPostable()) contract.Post();
    return !contract.PostFailed();
}

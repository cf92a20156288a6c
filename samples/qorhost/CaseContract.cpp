#include "CaseContract.h"
#include "platform/rtl/Variant.h"
#include "platform/db/TField.h"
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

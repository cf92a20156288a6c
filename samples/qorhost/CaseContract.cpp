#include "CaseContract.h"
#include "platform/rtl/Variant.h"
#include "records/QORArContractTable.h"

bool OpenCaseContractRow(QORArContractTable& contracts, const QString& caseNumber) {
    contracts.SetName(QStringLiteral("Atneed"));
    if (!contracts.Open() || contracts.NoRecords()) return false;
    if (caseNumber.isEmpty()) {
        contracts.Last();
        return true;
    }
    return contracts.Locate(QStringLiteral("ContractNo"), Variant(caseNumber));
}

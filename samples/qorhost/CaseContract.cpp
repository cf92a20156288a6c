#include "CaseContract.h"
#include "platform/rtl/Variant.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "platform/ui/UiServices.h"

bool OpenCaseContractRow(QORArContractTable& contracts, const QString& caseNumber) {
    contracts.SetName(QStringLiteral("Atneed"));
    if (!contracts.Open() || contracts.NoRecords()) return false;
    if (caseNumber.isEmpty()) {
        // Last leaves the table past its last row, where the tax step finds no contract; found
        // again by its ID, the latest contract is the current row.
        contracts.Last();
        return contracts.Locate(QStringLiteral("ID"), contracts.FieldByName(QStringLiteral("ID"))->AsVariant());
    }
    return contracts.Locate(QStringLiteral("ContractNo"), Variant(caseNumber));
}

QString CaseContractPaymentLabel(QORArXactionTable& payments) {
    QString description = payments.GetDescription1()->AsString().trimmed();
    if (description.isEmpty())
        description = payments.AccountPart() == QORArXactionTable::PaymentPart ? QStringLiteral("Payment")
                                                                              : payments.FieldByName("SaleCode")->AsString();
    return payments.FieldByName("Date")->DisplayText() + QStringLiteral("  ") + description;
}

void SettleAsPayment(QORArXactionTable& line) {
    if (line.SalesSubClass() != QLatin1String("PY")) return;
    if (TField* amount = line.GetAmount(); amount && amount->AsCurrency() > Currency()) amount->SetAsCurrency(-amount->AsCurrency());
    line.SetOnContract(false);
}

namespace {

bool PostCaseContract(QORArContractTable& contract) {
    if (contract.IsPostable()) contract.Post();
    return !contract.PostFailed();
}

}  // namespace

bool WorkOutCaseContractTotals(QORArContractTable& contract, QORArXactionTable& lines, TDateTime taxDate) {
    if (!contract.CalculateTax(&lines, taxDate)) return false;
    contract.CalculateTotals(&lines, 0, 0);
    return true;
}

bool RetotalCaseContract(QORArContractTable& contract, QORArXactionTable& lines) {
    contract.CalculateTotals(&lines, 0, 0);
    return PostCaseContract(contract);
}

bool StoreCaseContractTotals(QORArContractTable& contract, QORArXactionTable& lines, TDateTime taxDate) {
    if (!WorkOutCaseContractTotals(contract, lines, taxDate)) {
        // A contract left in edit could be saved later by anyone, without its tax.
        if (contract.IsPostable()) contract.Cancel();
        return false;
    }
    return PostCaseContract(contract);
}

bool RecalculateCaseContract(QORArContractTable& contract, QORArXactionTable& lines, TDateTime taxDate) {
    // Totals without the tax the contract asks for would print as if they were right: they stay
    // as they were, and the person is told why.
    if (StoreCaseContractTotals(contract, lines, taxDate)) return true;
    if (contract.PostFailed()) return false;
    const QString number = contract.Eof() ? QString() : contract.FieldByName(QStringLiteral("ContractNo"))->AsString();
    qor::ui().ShowMessage((number.isEmpty() ? QStringLiteral("The contract's totals")
                                            : QStringLiteral("The totals of contract ") + number) +
                          QStringLiteral(" were not stored: its sales tax could not be worked out."));
    return false;
}

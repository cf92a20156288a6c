#include "CaseContract.h"
#include "platform/rtl/Variant.h"
#include "platform/db/TField.h"
#include "platform/db/TFloatField.h"
#include "records/QORArContractTable.h"
#include "records/QORArXactionTable.h"
#include "platform/ui/UiServices.h"
#include "foundation/Qormoney.h"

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

namespace {

// The line's code and amount as they were stored, so that a refund already asked about is not
// asked about again at each save of its line.
bool AsStored(QORArXactionTable& line, const TField& amount) {
    if (line.State() != dsEdit) return false;
    const TField* code = line.GetSaleCode();
    return code && code->OldValue().AsString() == code->AsString() && !amount.OldValue().IsNull() &&
           amount.OldValue().AsCurrency() == amount.AsCurrency();
}

// Yes, the default: a payment received, as a payment has always been taken whatever its sign.
bool ReceivedFromTheFamily(QORArXactionTable& line, Currency amount) {
    const QString description = line.GetDescription1() ? line.GetDescription1()->AsString().trimmed() : QString();
    const QString what = description.isEmpty() ? QStringLiteral("This payment")
                                               : QStringLiteral("The payment \"%1\"").arg(description);
    return qor::ui().YesNo(QStringLiteral("%1 is entered as %2. Is it money received from the family?\n\n"
                                          "Yes: it is stored as %3, a payment, and the balance goes down by %2.\n"
                                          "No: it is money paid back to the family, stored as %2, and the "
                                          "balance goes up by %2.")
                               .arg(what, FormatCurrency(amount), FormatCurrency(-amount)),
                           QStringLiteral("Payment or refund"));
}

}  // namespace

void SettleAsPayment(QORArXactionTable& line) {
    if (line.SalesSubClass() != QLatin1String("PY")) return;
    line.SetOnContract(false);
    TField* amount = line.GetAmount();
    if (!amount || amount->AsCurrency() <= Currency() || AsStored(line, *amount)) return;
    if (ReceivedFromTheFamily(line, amount->AsCurrency())) amount->SetAsCurrency(-amount->AsCurrency());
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

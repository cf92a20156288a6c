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

bool OpenCaseContractAlone(QORArContractTable& contracts, const QString& caseNumber) {
    if (caseNumber.isEmpty()) return OpenCaseContractRow(contracts, caseNumber);
    contracts.SetName(QStringLiteral("Atneed"));
    contracts.SetIndexFieldNames(QStringLiteral("ContractNo"));
    contracts.SetRange({Variant(caseNumber)}, {Variant(caseNumber)});
    return contracts.Open() && !contracts.NoRecords();
}

QString CaseContractPaymentLabel(QORArXactionTable& payments) {
    QString description = payments.GetDescription1()->AsString().trimmed();
    if (description.isEmpty())
        description = payments.AccountPart() == QORArXactionTable::PaymentPart ? QStringLiteral("Payment")
                                                                              : payments.FieldByName("SaleCode")->AsString();
    return payments.FieldByName("Date")->DisplayText() + QStringLiteral("  ") + description;
}

namespace {

const QLatin1String kPaymentSubClass("PY");

// The line's code and amount as they were stored, so that a refund already asked about is not
// asked about again at each save of its line.
bool AsStored(QORArXactionTable& line, const TField& amount) {
    if (line.State() != dsEdit) return false;
    const TField* code = line.GetSaleCode();
    return code && code->OldValue().AsString() == code->AsString() && !amount.OldValue().IsNull() &&
           amount.OldValue().AsCurrency() == amount.AsCurrency();
}

// Money paid back to the family as the line is stored: a payment's code with a positive amount.
bool StoredAsRefund(QORArXactionTable& line, const TField& amount) {
    const TField* code = line.GetSaleCode();
    return line.State() == dsEdit && code && code->OldValue().AsString().left(2).toUpper() == kPaymentSubClass &&
           !amount.OldValue().IsNull() && amount.OldValue().AsCurrency() > Currency();
}

QString PaymentName(QORArXactionTable& line) {
    const QString description = line.GetDescription1() ? line.GetDescription1()->AsString().trimmed() : QString();
    return description.isEmpty() ? QStringLiteral("This payment") : QStringLiteral("The payment \"%1\"").arg(description);
}

// Said when the person had the payment on the contract: it is not stored there.
QString KeptApartText(const QString& what) {
    return what + QStringLiteral(" is stored with the payments, apart from what the contract charges: its "
                                 "\"On Contract?\" box is cleared.");
}

// Yes a payment received, No money paid back, Cancel nothing stored. The default keeps what the
// line already is: a refund stays a refund, anything else is taken as a payment, as a payment
// has always been taken whatever its sign.
int AskPaymentOrRefund(QORArXactionTable& line, Currency amount, bool refund, bool keptApart) {
    QString question = QStringLiteral("%1 is entered as %2. Is it money received from the family?\n\n"
                                      "Yes: it is stored as %3, a payment, and the balance goes down by %2.\n"
                                      "No: it is money paid back to the family, stored as %2, and the "
                                      "balance goes up by %2.\n"
                                      "Cancel: nothing is stored; the line stays as typed.")
                           .arg(PaymentName(line), FormatCurrency(amount), FormatCurrency(-amount));
    if (keptApart) question += QStringLiteral("\n\n") + KeptApartText(QStringLiteral("Either way, it"));
    return qor::ui().MessageBox(question, QStringLiteral("Payment or refund"),
                                MB_YESNOCANCEL | MB_ICONQUESTION | (refund ? MB_DEFBUTTON2 : MB_DEFBUTTON1));
}

}  // namespace

bool SettleAsPayment(QORArXactionTable& line) {
    if (line.SalesSubClass() != kPaymentSubClass) return true;
    const bool keptApart = line.GetOnContract();
    TField* amount = line.GetAmount();
    const bool asked = amount && amount->AsCurrency() > Currency() && !AsStored(line, *amount);
    if (asked) {
        const int answer = AskPaymentOrRefund(line, amount->AsCurrency(), StoredAsRefund(line, *amount), keptApart);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) amount->SetAsCurrency(-amount->AsCurrency());
    } else if (keptApart) {
        qor::ui().ShowMessage(KeptApartText(PaymentName(line)));
    }
    line.SetOnContract(false);
    return true;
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

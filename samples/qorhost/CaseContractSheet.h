#pragma once
// What the contract report prints around its table of goods and services, so that a family can
// keep and sign it: the funeral home (CaseHome) with its address
// over the title, the purchaser (the person bonded to the deceased as "Purchaser") under it,
// and after the table the contract's total, the charges added after it was sold, each payment as
// a credit, the balance due and the lines the purchaser and the funeral director sign and date.
// Every page says whose contract it is and which page of how many it is.
#include "platform/rtl/Currency.h"
#include <QStringList>

class QORArContractTable;
class QORArXactionTable;
class QORReportGenerator;

struct CaseContractParties {
    QStringList home;       // name, address lines, phone
    QStringList purchaser;  // name and address lines; empty when nobody is bonded as purchaser
    QString deceased;       // "John Henry Doe"
};

CaseContractParties ReadCaseContractParties(QORArContractTable& contract);

// The title block, for the generator's title event.
void PrintCaseContractTitle(QORReportGenerator& report, const CaseContractParties& parties);

// The lines of the contract's account apart from the contract as sold, each part's lines in the
// transaction table's order.
struct CaseContractAccount {
    QORArXactionTable& additional;  // charges added after the contract was sold
    QORArXactionTable& payments;
};

// Under the table: the total, the added charges and the payments each with its total, the
// balance and the signature lines.
void PrintCaseContractSettlement(QORReportGenerator& report, const CaseContractAccount& account,
                                 const QORArContractTable& contract);

// What the balance is called on the papers: "Balance due", or for a balance below zero, which
// the papers print as the amount it is, "Owed to the family".
QString CaseBalanceLabel(Currency balance);

// What a line of the contract is, by its sale code, as the transaction table's kind rule has it
// (LineKindOf): "Services", "Merchandise", "Cash advances", "Taxes" (sales and local alike) or
// "Other charges"; the table's lines are subtotalled by it.
QString CaseContractLineKind(const QString& saleCode);
// An SQL condition on the sale-code column: the line is one of the contract's taxes.
QString CaseContractTaxLine(const QString& saleCodeColumn);
// An SQL expression of the sale-code column that ranks the lines' kinds in that order, for a
// statement to group the lines by kind.
QString CaseContractLineKindOrder(const QString& saleCodeColumn);

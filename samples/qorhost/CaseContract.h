#pragma once
// The at-need contract a case is printed and edited by. A run names its case by number, so
// that it works on the case it entered whatever other runs entered since; an empty number takes
// the latest contract (a window's menu before it entered a case).
#include <QString>

class QORArContractTable;
class QORArXactionTable;

// Opens the at-need contracts on the case's contract; false when there is none.
bool OpenCaseContractRow(QORArContractTable& contracts, const QString& caseNumber);

// A payment's line on the contract and the case's statement: its date as the lines above it are
// dated, and its wording as the family entered it, "03/02/2026  Payment, thank you".
QString CaseContractPaymentLabel(QORArXactionTable& payments);

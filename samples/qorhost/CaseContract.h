#pragma once
// The at-need contract a case is printed and edited by. A run names its case by number, so
// that it works on the case it entered whatever other runs entered since; an empty number takes
// the latest contract (a window's menu before it entered a case).
#include <QString>

class QORArContractTable;

// Opens the at-need contracts on the case's contract; false when there is none.
bool OpenCaseContractRow(QORArContractTable& contracts, const QString& caseNumber);

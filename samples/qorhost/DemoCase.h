#pragma once
// One at-need case from intake to bookkeeping, entered through the record tables the way the
// funeral-home application enters it: the deceased and two relatives with their bonds, the
// home's service place and director, the funeral case numbered from the at-need series, its
// contract with five transactions, the sales tax and totals, and the posting run into a
// bookkeeping export file in the data folder. Each step writes one line into the log.
// The case is entered in one transaction: a case that fails or is stopped leaves nothing.
#include <QString>
#include <functional>

class QORDBRichEdit;

// Asked between the steps; true stops the case, which is then rolled back.
using DemoCaseStop = std::function<bool()>;

// Enters the case; true when every step succeeded and the case was kept, its number then in
// caseNumber when given. The last log line names the export file.
bool RunDemoCase(QORDBRichEdit* log, const QString& dataFolder, const DemoCaseStop& stopRequested = {},
                 QString* caseNumber = nullptr);

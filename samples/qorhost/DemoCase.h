#pragma once
// One at-need case from intake to bookkeeping, entered through the record tables the way the
// funeral-home application enters it: the deceased and two relatives with their bonds, a
// service place and a director, the funeral case numbered from the at-need series, its
// contract with five transactions, the sales tax and totals, and the posting run into a
// bookkeeping export file in the data folder. Each step writes one line into the log.
#include <QString>

class QORDBRichEdit;

// Enters the case; true when every step succeeded. The last log line names the export file.
bool RunDemoCase(QORDBRichEdit* log, const QString& dataFolder);

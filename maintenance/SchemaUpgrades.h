#pragma once
// One-off upgrades that bring an older table up to the present record layout: each adds the
// fields of its list that the table lacks, with one restructure on the administrator connection,
// and leaves every other field and every row as it was. Progress goes to the log (may be null).
#include <QString>
#include <QStringList>

class QWidget;
class TDataSet;

void UpgradeSystem(QWidget* log);
void UpgradeService(QWidget* log);
void UpgradeVespra(QWidget* log);
void UpgradePersonEr(QWidget* log);
void UpgradeAr(QWidget* log);
void UpgradePn(QWidget* log);
void UpgradeStd(QWidget* log);
// The details table; the caller's data set is closed while it works and then put back open or
// closed as it was. Nothing happens for a null data set.
void UpgradeMe(TDataSet* dataSet, QWidget* log);

namespace qor {

// The add list of an upgrade: the field texts ("name, type, ..., (position)") whose field the
// data set lacks, in the given order, joined by "; ".
QString MissingUpgradeFields(TDataSet& table, const QStringList& fieldTexts);

}  // namespace qor

#pragma once
// Amounts in the editors and their grids show as money in the system's money format ("$4,760.00",
// a credit "-$1,000.00").
// Money columns are stored as doubles of two decimals; only how their fields show changes, never
// what is stored or read back.
class TDataSet;

namespace qor {

// Every floating-point field of the data set with two decimals and no display format of its
// own shows as money; the controls on the data set show it at once.
void ShowAmountsAsMoney(TDataSet* dataSet);

}  // namespace qor

#pragma once
// What the contract editors show when their data source holds no contract table of their kind.
class TDataSet;

namespace qor {

// "Program error: <name> is not the correct table type. ..." for a data set of another kind,
// "Program error: Unassigned Contract Table. ..." for none.
void ReportWrongContractTable(const TDataSet* data);

}  // namespace qor

#pragma once
// What the table and the query of the system share for master-detail links: a data source on
// a data set, and a detail linked to its master one step at a time.
#include <QString>

class TAdsDataSet;
class TDataSource;

namespace qor {

// A new data source on the data set, owned by it.
TDataSource* MakeDataSourceOn(TAdsDataSet& dataSet);
// Unlinks, sets the index, then links to the source by the master fields, so that the data
// set never sees a half-changed link; a null source leaves it unlinked.
void LinkToMaster(TAdsDataSet& detail, const QString& indexName, TDataSource* source, const QString& masterFields);

}  // namespace qor

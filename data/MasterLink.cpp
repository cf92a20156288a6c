/*
 * Creates data sources on data sets and rewires detail tables: the old source and fields are
 * dropped before the index changes, and the new source is set ahead of its fields.
 */
#include "data/MasterLink.h"
#include "platform/db/TAdsDataSet.h"
#include "platform/db/TDataSource.h"

namespace qor {

TDataSource* MakeDataSourceOn(TAdsDataSet& dataSet) {
    auto* source = new TDataSource(&dataSet);
    source->SetDataSet(&dataSet);
    return source;
}

void LinkToMaster(TAdsDataSet& detail, const QString& indexName, TDataSource* source, const QString& masterFields) {
    detail.SetMasterSource(nullptr);
    detail.SetMasterFields(QString());
    detail.SetIndexName(indexName);
    detail.SetMasterSource(source);
    detail.SetMasterFields(masterFields);
}

}  // namespace qor

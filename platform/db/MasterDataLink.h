#pragma once
// The link through which a detail data set follows the current record of its master.
#include "platform/db/TDataLink.h"

class TAdsDataSet;

namespace qor::db {

class MasterDataLink : public TDataLink {
public:
    explicit MasterDataLink(TAdsDataSet* detail) : detail_(detail) {}

protected:
    void ActiveChanged() override;
    void RecordChanged(TField* field) override;
    void DataSetChanged() override;

private:
    TAdsDataSet* detail_;
};

}  // namespace qor::db

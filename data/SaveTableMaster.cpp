/*
 * Records a table's link, index, filter and open state, and puts the link back through the same
 * SetMaster that the scope uses to relink.
 */
#include "data/SaveTableMaster.h"
#include "data/ErrorText.h"
#include "data/QORTable.h"
#include "foundation/Qorstatus.h"

SaveTableMaster::SaveTableMaster(QORTable* table) : table_(table) {
    if (!table_) return;
    wasActive_ = table_->Active();
    indexName_ = table_->IndexName();
    masterFields_ = table_->MasterFields();
    masterSource_ = table_->MasterSource();
    wasFiltered_ = table_->Filtered();
    filter_ = table_->Filter();
}

SaveTableMaster::~SaveTableMaster() {
    try {
        // Without a table RestoreMaster returns at once, so the handler below has a table to name.
        RestoreMaster();
    } catch (...) {
        ShowLogMessage("Restoring the master of " + table_->GetFullName() + ": " +
                       ErrorText(std::current_exception()));
    }
}

void SaveTableMaster::SetMaster(TDataSource* source, const QString& indexName, const QString& masterFields) {
    if (!table_) return;
    // The link is cut first and made last, so index and master fields do not change while a source
    // is attached.
    table_->SetMasterSource(nullptr);
    table_->SetIndexName(indexName);
    table_->SetMasterFields(masterFields);
    table_->SetMasterSource(source);
}

void SaveTableMaster::RestoreMaster() {
    if (!table_) return;
    if (table_->Active() != wasActive_) {
        if (wasActive_) table_->Open(); else table_->Close();
    }
    SetMaster(masterSource_, indexName_, masterFields_);
    table_->SetFiltered(wasFiltered_);
    table_->SetFilterText(filter_);
}

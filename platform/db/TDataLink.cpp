/*
 * Keeps a link registered with one data source and turns that source's events into the virtual
 * steps a follower overrides. The open and editing states are remembered, and UpdateState reports
 * them only when they differ from before. Events about records, scrolling and layout are dropped
 * while the link is inactive.
 */
#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

TDataLink::~TDataLink() {
    if (dataSource_) dataSource_->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (dataSource_ == source) return;
    if (dataSource_) dataSource_->RemoveDataLink(this);
    dataSource_ = source;
    if (dataSource_) dataSource_->AddDataLink(this);
    UpdateState();
    // Moving from one open data set to another leaves active_ true, so ActiveChanged does not run
    // and this call is what tells the follower of the new rows.
    if (active_) DataSetChanged();
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly) return;
    readOnly_ = readOnly;
    UpdateState();
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_) dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    if (updating_) return;
    // The flag stops UpdateData from being entered again through an event it causes; it is cleared
    // on an exception too, or later updates would be skipped.
    updating_ = true;
    try { UpdateData(); } catch (...) { updating_ = false; throw; }
    updating_ = false;
}

// Tells the link of changes of the open state and of the editing state.
void TDataLink::UpdateState() {
    const TDataSetState state = dataSource_ ? dataSource_->State() : dsInactive;
    const bool active = state != dsInactive;
    if (active != active_) {
        // Stored before the call, so the step sees the new state and a nested UpdateState does not
        // report it twice.
        active_ = active;
        ActiveChanged();
    }
    const bool editing = !readOnly_ && (state == dsEdit || state == dsInsert);
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField* field) {
    switch (event) {
    case deUpdateState: UpdateState(); break;
    case deFieldChange: case deRecordChange: if (active_) RecordChanged(field); break;
    case deDataSetChange: if (active_) DataSetChanged(); break;
    case deDataSetScroll: if (active_) DataSetScrolled(); break;
    case deLayoutChange: if (active_) LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(field); break;
    default: break;
    }
}

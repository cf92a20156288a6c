/*
 * Relays what happens in one data set to the attached links and then to the program's handlers.
 * Changing the data set, enabling or disabling, and losing the data set all pass through DataEvent
 * as deUpdateState, which compares State() with lastState_ so that only a real transition is
 * announced. Other events get through only while the source is enabled.
 */
#include "platform/db/TDataSource.h"
#include "platform/db/TDataLink.h"
#include "platform/db/TDataSet.h"

TDataSource::TDataSource(QObject* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
    if (dataSet_) dataSet_->DetachDataSource(this);
    // Walks a copy, so a link that calls RemoveDataLink from SourceDestroyed does not change the
    // list under the loop.
    const QList<TDataLink*> links = links_;
    for (TDataLink* link : links) link->SourceDestroyed();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    if (dataSet_) dataSet_->DetachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AttachDataSource(this);
    DataEvent(deUpdateState, nullptr);
    // Another open data set is another layout: linked controls find their fields in it.
    if (State() != dsInactive) DataEvent(deLayoutChange, nullptr);
}

TDataSetState TDataSource::State() const {
    return (dataSet_ && enabled_) ? dataSet_->State() : dsInactive;
}

void TDataSource::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    DataEvent(deUpdateState, nullptr);
}

void TDataSource::Edit() {
    if (autoEdit_ && State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::DataSetDestroyed() {
    // Cleared before the event, because State() would otherwise still ask the data set that is
    // going away.
    dataSet_ = nullptr;
    DataEvent(deUpdateState, nullptr);
}

void TDataSource::AddDataLink(TDataLink* link) {
    if (!links_.contains(link)) links_.append(link);
}

void TDataSource::RemoveDataLink(TDataLink* link) { links_.removeAll(link); }

void TDataSource::NotifyLinks(TDataEvent event, TField* field) {
    if (links_.size() == 1) {
        links_.front()->DataEvent(event, field);
        return;
    }
    // Handlers may add or remove links while the loop runs. The copy keeps the iteration valid,
    // and the contains test skips a link that an earlier one removed; a link added meanwhile waits
    // for the next event.
    const QList<TDataLink*> links = links_;
    for (TDataLink* link : links)
        if (links_.contains(link)) link->DataEvent(event, field);
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
    if (event == deUpdateState) {
        const TDataSetState state = State();
        if (state == lastState_) return;
        // Stored before notifying, so a nested deUpdateState raised by a handler is compared with
        // the new state and not announced twice.
        lastState_ = state;
        NotifyLinks(event, field);
        if (OnStateChange) OnStateChange(this);
        return;
    }
    // Tested only after the state branch: SetEnabled(false) on a browsing set turns State() into
    // dsInactive, and the links must still hear that.
    if (!enabled_) return;
    NotifyLinks(event, field);
    switch (event) {
    case deFieldChange: case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        if (OnDataChange) OnDataChange(this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default:
        break;
    }
}

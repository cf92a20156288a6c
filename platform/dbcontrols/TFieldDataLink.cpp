#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

void TFieldDataLink::SetFieldName(const QString& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TDataSet* dataSet = DataSet();
    field_ = (Active() && dataSet && !fieldName_.isEmpty()) ? dataSet->FindField(fieldName_) : nullptr;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::Reset() {
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

bool TFieldDataLink::CanModify() const {
    return !ReadOnly() && field_ && field_->CanModify();
}

bool TFieldDataLink::Edit() {
    if (CanModify()) TDataLink::Edit();
    return Editing();
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::RecordChanged(TField* field) {
    if (field && field != field_) return;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::UpdateData() {
    if (!modified_) return;
    if (OnUpdateData) OnUpdateData();
    modified_ = false;
}

// Only the control that shows the field answers, so that a failed check lands the user there.
void TFieldDataLink::FocusControl(TField* field) {
    if (field && field == field_ && OnFocusControl) OnFocusControl();
}

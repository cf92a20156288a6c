#include "platform/dbcontrols/TFieldDataLink.h"
#include "platform/db/TDataSet.h"
#include "platform/db/EFieldValueRefused.h"
#include "platform/db/TField.h"

void TFieldDataLink::SetFieldName(const QString& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TDataSet* dataSet = DataSet();
    field_ = (Active() && dataSet && !fieldName_.isEmpty()) ? dataSet->FindField(fieldName_) : nullptr;
    Modified(false);
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::Reset() {
    Modified(false);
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
    Modified(false);
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

// A value the field cannot take stays in the control and the link stays modified, so that the
// post fails rather than drop what the person typed.
void TFieldDataLink::UpdateData() {
    if (!modified_) return;
    try {
        if (OnUpdateData) OnUpdateData();
    } catch (const EFieldValueRefused&) {
        throw;
    } catch (const EConvertError& error) {
        throw EFieldValueRefused(error.Message, !refusalTold_.isEmpty() && refusalTold_ == error.Message);
    }
    modified_ = false;
}

// Only the control that shows the field answers, so that a failed check lands the user there.
void TFieldDataLink::FocusControl(TField* field) {
    if (field && field == field_ && OnFocusControl) OnFocusControl();
}

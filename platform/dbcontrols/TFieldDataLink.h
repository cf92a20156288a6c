#pragma once
// The link a data-aware control keeps to one field of a data source: it tells the control
// when the field's value, the data set's editing state or its open state change, and lets
// the control put the data set into edit state and write its edit back.
#include "platform/db/TDataLink.h"
#include <QString>
#include <functional>

class TField;

class TFieldDataLink : public TDataLink {
public:
    TFieldDataLink() = default;

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    // The field of that name in the open data set; nullptr otherwise.
    TField* Field() const { return field_; }
    // The control's text differs from the field (set by the control, cleared by Reset and
    // after the value was written).
    bool Modified() const { return modified_; }
    void Modified(bool modified = true) {
        modified_ = modified;
        refusalTold_.clear();
    }
    // The control has told the person that the field refused its text; until the text changes,
    // a post meeting the same refusal fails without telling it again.
    void RefusalTold(const QString& message) { refusalTold_ = message; }
    // Shows the field's value again, dropping the control's own change.
    void Reset();
    bool CanModify() const;
    // Puts the data set into edit state when allowed; true when the control may edit.
    bool Edit();

    std::function<void()> OnDataChange;     // show the field's value
    std::function<void()> OnEditingChange;  // the data set started or ended editing
    std::function<void()> OnUpdateData;     // write the control's value into the field
    std::function<void()> OnActiveChange;   // the data set opened or closed
    std::function<void()> OnFocusControl;   // the data set asks the field's control to take the focus

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* field) override;
    void LayoutChanged() override;
    void UpdateData() override;
    void FocusControl(TField* field) override;

private:
    void UpdateField();

    QString fieldName_;
    TField* field_ = nullptr;
    bool modified_ = false;
    QString refusalTold_;
};

#include "foundation/MakeEdit.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDateTimeField.h"
#include "platform/db/TField.h"
#include "platform/db/TTimeField.h"
#include "platform/dbcontrols/TDBCheckBox.h"
#include "platform/dbcontrols/TwwDBEdit.h"

namespace {

template <class Control>
Control* BindNew(TField* field) {
    auto* control = new Control();
    auto* source = new TDataSource(control);
    source->SetDataSet(field->DataSet());
    control->SetDataSource(source);
    control->SetDataField(field->FieldName());
    return control;
}

// Dates are typed as month/day/year; a time-of-day field keeps its own free form.
bool TakesDateMask(const TField* field) {
    return dynamic_cast<const TDateTimeField*>(field) && !dynamic_cast<const TTimeField*>(field);
}

}  // namespace

QWidget* MakeEdit(TField* field) {
    if (!field) return nullptr;
    if (field->DataType() == ftBoolean) {
        auto* box = BindNew<TDBCheckBox>(field);
        box->SetCaption(field->Name());
        return box;
    }
    auto* edit = BindNew<TwwDBEdit>(field);
    edit->SetPictureAutoFill(true);
    // Dates may be typed "2/3/2000"; the date field reports one it cannot read.
    edit->SetPictureLimitsTyping(false);
    if (TakesDateMask(field)) edit->SetPictureMask(QStringLiteral("##/##/####"));
    return edit;
}

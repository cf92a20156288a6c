/*
 * Reads the field's format before replacing it, so that the destructor can write it back; a null
 * field is ignored.
 */
#include "data/SaveDisplayFormat.h"
#include "platform/db/TDateTimeField.h"

SaveDisplayFormat::SaveDisplayFormat(TDateTimeField* field, const QString& format) : field_(field) {
    if (!field_) return;
    format_ = field_->DisplayFormat();
    field_->SetDisplayFormat(format);
}

void SaveDisplayFormat::RestoreFormat() {
    if (field_) field_->SetDisplayFormat(format_);
}

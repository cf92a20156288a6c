/*
 * Null checks around AsString: the lookup by name hands its result, null included, to the field
 * version.
 */
#include "data/FieldText.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"

namespace qor {

QString FieldText(const TField* field) { return field ? field->AsString() : QString(); }

QString FieldText(const TDataSet* dataSet, const QString& name) {
    return dataSet ? FieldText(dataSet->FindField(name)) : QString();
}

}  // namespace qor

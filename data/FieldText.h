#pragma once
// The stored text of a field that may be missing, for code that reads rows of tables whose
// layout varies: empty for no field (or no data set).
#include <QString>

class TDataSet;
class TField;

namespace qor {

QString FieldText(const TField* field);
QString FieldText(const TDataSet* dataSet, const QString& name);

}  // namespace qor

#pragma once
// The loading state of a component: set while a component stream reads its record and fixes up
// its references, cleared just before its Loaded step runs. Setters test it for what only the
// reading of a stored component should do (a field reference, for example, brings the field's
// default format only then).
class QObject;

namespace qor {

bool IsLoading(const QObject* object);
void SetLoading(QObject* object, bool loading);

}  // namespace qor

#pragma once
// The forms that tables open but that live in layers above this one: the editors of the
// business tables and the funeral autonumber dialog. The layer that owns a form registers it
// under the form's class name ("TPersonEdit", "TAutoNumberEdit", ...); a table's hook shows it
// by that name, so that no table includes a form.
#include <QString>
#include <functional>

class QORTable;

namespace qor {

// Shows the form on the table (its data source pointed at the table), modally, and returns the
// modal result (1 for OK, 2 for Cancel).
using TableForm = std::function<int(QORTable& table, const QString& caption)>;

// An empty function removes the form.
void RegisterTableForm(const QString& formClass, TableForm form);
bool HasTableForm(const QString& formClass);
// The form's modal result; 0 (none) when no form of that class is registered.
int ShowTableForm(const QString& formClass, QORTable& table, const QString& caption);

}  // namespace qor

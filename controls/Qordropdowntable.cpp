/*
 * Holds one list of the shared table by its type. SetType narrows the view to that type, and
 * DoBeforePost writes the same type into each posted record, so a new entry stays in the list that
 * is shown. TypeField is looked up again at each open, because the post relies on it.
 */
#include "controls/Qordropdowntable.h"
#include "data/Datafiles.h"
#include "foundation/Qorsql.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TField.h"
#include "platform/ui/UiServices.h"

QORDropDownTable::QORDropDownTable(QObject* owner) : QORTable(owner) {
    SetTableName(AsDataFile(QStringLiteral("dropdown")));
}

void QORDropDownTable::SetType(const QString& type) {
    type_ = type;
    SetFilterText(QStringLiteral("Type = ") + SqlInQuotes(type));
    SetFiltered(true);
    if (Active()) Refresh();
}

void QORDropDownTable::TypeFilter(TDataSet* dataSet, bool& accept) {
    (void)dataSet;
    accept = true;
    if (type_.isEmpty()) return;
    // The match is exact, case included. A table without the field keeps accept true, so its
    // records still pass.
    if (const TField* field = FindField(QStringLiteral("Type")))
        accept = type_ == field->DisplayText();
    else
        qor::ui().ShowMessage(QStringLiteral("Type field missing from: ") + Name());
}

void QORDropDownTable::DoAfterOpen() {
    QORTable::DoAfterOpen();
    TypeField = FindFieldMsg(QStringLiteral("Type"));
}

void QORDropDownTable::DoBeforePost() {
    QORTable::DoBeforePost();
    if (!type_.isEmpty() && TypeField) TypeField->SetAsString(type_);
}

namespace Qordropdowntable {
void Register() { qor::RegisterComponents<QORDropDownTable>(qor::palette::Tables); }
}  // namespace Qordropdowntable
QOR_REGISTER_UNIT(Qordropdowntable::Register);

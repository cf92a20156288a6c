/*
 * Prints a field's display text unless the print mask lists it, in which case the element prints
 * nothing.
 */
#include "designer/TDocDataOther.h"
#include "platform/component/ClassRegistry.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include <algorithm>

bool TDocDataOther::ListedIn(const QString& value, const QString& mask) {
    const QString wanted = value.trimmed();
    // An empty value is never listed, even by a mask such as "none,,n/a", whose split yields an
    // empty entry; it goes on to TextIfEmpty instead.
    if (wanted.isEmpty()) return false;
    const QStringList entries = mask.split(QLatin1Char(','));
    return std::any_of(entries.begin(), entries.end(), [&wanted](const QString& entry) {
        return entry.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

void TDocDataOther::Print(TBaseReport* report, PrintWhatStuff what) {
    TField* field = DataField();
    if (!field || !report) return;
    if (TDataSet* dataSet = field->DataSet(); dataSet && !dataSet->Active()) dataSet->Open();
    // This returns before SetText, so a listed value leaves the element's text as it was.
    if (ListedIn(field->DisplayText(), PrintMask())) return;
    if (!PrintsValue(what)) return;
    QString value = field->DisplayText();
    if (value.isEmpty() && !TextIfEmpty().isEmpty()) value = TextIfEmpty();
    if (DebugOn) value = DebugRun(report);
    SetText(value);
    PrintRaised(report);
}

namespace TDocDataOtherUnit {
void Register() { qor::RegisterComponents<TDocDataOther>(qor::palette::Extra); }
}  // namespace TDocDataOtherUnit
QOR_REGISTER_UNIT(TDocDataOtherUnit::Register);

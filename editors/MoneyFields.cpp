#include "editors/MoneyFields.h"
#include "foundation/Qormoney.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TFieldDefs.h"
#include "platform/db/TFloatField.h"

namespace qor {

namespace {
// The decimals the dictionary keeps for a money column.
constexpr int kMoneyDecimals = 2;
}  // namespace

void ShowAmountsAsMoney(TDataSet* dataSet)
{
    if (!dataSet || !dataSet->Active())
        return;
    bool changed = false;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        auto* field = qobject_cast<TFloatField*>(dataSet->Fields().Fields(i));
        if (!field || field->IsCurrency() || !field->DisplayFormat().isEmpty())
            continue;
        const TFieldDef* def = dataSet->FieldDefs().Find(field->FieldName());
        if (!def || def->Precision != kMoneyDecimals)
            continue;
        field->SetCurrency(true);
        // A credit reads as every printout writes it, "-$1,000.00", not in parentheses.
        field->SetDisplayFormat(CurrencyMask());
        changed = true;
    }
    if (changed)
        dataSet->DataEvent(deLayoutChange);
}

}  // namespace qor

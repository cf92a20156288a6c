/*
 * Shows the program-error message for a contract editor whose data set is of the wrong kind or
 * absent; only the first case names the data set and gives the support telephone number.
 */
#include "editors/ContractTableCheck.h"
#include "foundation/SupportTelephone.h"
#include "platform/db/TDataSet.h"
#include "platform/ui/UiServices.h"

namespace qor {

void ReportWrongContractTable(const TDataSet* data)
{
    ui().ShowMessage(data ? QStringLiteral("Program error: ") + data->objectName()
                                + QStringLiteral(" is not the correct table type.  Call Tech Support (")
                                + SupportTelephone() + QStringLiteral(") to report this error.")
                          : QStringLiteral("Program error: Unassigned Contract Table. Call Tech Support to report "
                                           "this error."));
}

}  // namespace qor

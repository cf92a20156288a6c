/*
 * Reads the number from the ini file at each call and trims it, so a value of blanks counts as
 * none.
 */
#include "foundation/SupportTelephone.h"
#include "foundation/QorFormStateIni.h"
#include "foundation/Qorini.h"

namespace qor {

QString SupportTelephone()
{
    const QString number = IniReadString(RoderavAvudIniPath(), QStringLiteral("Support"),
                                         QStringLiteral("Telephone"), QString()).trimmed();
    return number.isEmpty() ? QStringLiteral("the support desk") : number;
}

}  // namespace qor

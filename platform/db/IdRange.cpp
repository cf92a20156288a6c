/*
 * Words the two refusals a counter gives at the top of the ID range. Both take the limit they show
 * from kLargestId, 2147483647, so text and constant cannot drift apart.
 */
#include "platform/db/IdRange.h"

namespace qor::db {

QString IdPastLargestMessage(const QString& table)
{
    return QStringLiteral("The counter of the table %1 cannot move past %2, the largest ID a workstation can hold.")
        .arg(table, QString::number(kLargestId));
}

QString IdsUsedUpMessage(const QString& table)
{
    return QStringLiteral("The IDs of the table %1 are used up: its counter has reached %2, the largest ID a "
                          "workstation can hold. The administrator can set the counter back to the highest ID in use.")
        .arg(table, QString::number(kLargestId));
}

}  // namespace qor::db

/*
 * Registers the component class and points the table at the system data file. The QORTable
 * constructor has already set the default field names, so the name settings here replace three of
 * them.
 */
#include "data/QORSystemTable.h"
#include "data/Datafiles.h"
#include "platform/component/ClassRegistry.h"

namespace Qorsystemtable {
void Register() { qor::RegisterComponents<QORSystemTable>(qor::palette::Tables); }
}  // namespace Qorsystemtable
QOR_REGISTER_UNIT(Qorsystemtable::Register);

QORSystemTable::QORSystemTable(QObject* owner) : QORTable(owner) {
    SetTableName(AsDataFile("system"));
    PrefixFirstMiddleLastFieldName = QStringLiteral("Registrant");
    FirstMiddleLastFieldName = QStringLiteral("Registrant");
    LastFirstMiddleFieldName = QStringLiteral("Registrant");
}

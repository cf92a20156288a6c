/*
 * Gives a lookup combo a table of its own at load time when none was assigned, and registers the
 * class with the Combos palette group.
 */
#include "controls/Qorrelationshipcombo.h"
#include "data/Datafiles.h"
#include "data/QORTable.h"
#include "platform/component/ClassRegistry.h"

void QORRelationshipCombo::Loaded() {
    if (!LookupTable()) {
        auto* table = new QORTable(this);
        table->SetName(Name() + QStringLiteral("LookupTable"));
        table->SetTableName(AsDataFile(QStringLiteral("Relationships")));
        table->SetIndexName(QStringLiteral("Relationship"));
        SetLookupTable(table);
        SetLookupField(QStringLiteral("Relationship"));
    }
    // Runs after the lookup is set, so the base class loads with a table in place.
    QORDBLookupCombo::Loaded();
}

namespace Qorrelationshipcombo {
void Register() { qor::RegisterComponents<QORRelationshipCombo>(qor::palette::Combos); }
}  // namespace Qorrelationshipcombo
QOR_REGISTER_UNIT(Qorrelationshipcombo::Register);
